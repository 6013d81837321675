#include "core/console_line.h"

#include <gtest/gtest.h>

using framework::consoleLine;
using framework::kMaxConsoleLine;

namespace {

QString times(qsizetype count, const char* text) {
    return QString::fromUtf8(text).repeated(count);
}

} // namespace

TEST(ConsoleLine, EscapesControlCharactersAndCutsBetweenCharacters) {
    const QString face = QString::fromUtf8("😀"); // a surrogate pair
    struct Row {
        const char* name;
        QString message;
        QString line;
    };
    const Row rows[] = {
        {"plain text", QString::fromUtf8("[gotify] ok ✓ ünï"),
         QString::fromUtf8("[gotify] ok ✓ ünï")},
        {"terminal colours", "\x1b[31mred\x1b[0m \x1b]0;title\x07",
         "\\x1b[31mred\\x1b[0m \\x1b]0;title\\x07"},
        {"line ends and tabs", "a\nb\tc\r\n", "a\\nb\\tc\\r\\n"},
        {"NUL, DEL and C1", QString(QChar(0)) + "\x7f" + QChar(0x9b) + "2J", "\\x00\\x7f\\u009b2J"},
        {"just at the limit", times(kMaxConsoleLine, "a"), times(kMaxConsoleLine, "a")},
        {"over the limit", times(3 * kMaxConsoleLine, "a"),
         times(kMaxConsoleLine - 1, "a") + QString::fromUtf8("…")},
        {"a pair that ends at the limit", times(kMaxConsoleLine - 2, "a") + face,
         times(kMaxConsoleLine - 2, "a") + face},
        {"a pair across the cut", times(kMaxConsoleLine - 2, "a") + face + "bb",
         times(kMaxConsoleLine - 2, "a") + QString::fromUtf8("…")},
        {"an escape across the cut", times(kMaxConsoleLine - 3, "a") + "\x1b[2J",
         times(kMaxConsoleLine - 3, "a") + QString::fromUtf8("…")},
    };
    for (const Row& row : rows) {
        const QString line = consoleLine(row.message);
        EXPECT_EQ(line, row.line) << row.name;
        EXPECT_LE(line.size(), kMaxConsoleLine) << row.name;
    }
}
