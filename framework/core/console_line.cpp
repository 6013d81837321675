#include "console_line.h"

namespace framework {

namespace {

bool isControl(char16_t unit) {
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

QString escaped(char16_t unit) {
    switch (unit) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return unit < 0x80 ? QStringLiteral("\\x%1").arg(uint(unit), 2, 16, QLatin1Char('0'))
                           : QStringLiteral("\\u%1").arg(uint(unit), 4, 16, QLatin1Char('0'));
    }
}

// The length of the character at `at`: a surrogate pair is one character.
qsizetype characterLength(QStringView text, qsizetype at) {
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

} // namespace

QString consoleLine(QStringView message) {
    const QString mark = QStringLiteral("…");
    QString line;
    qsizetype roomForMark = 0; // the longest cut so far that leaves room for the mark
    for (qsizetype at = 0; at < message.size();) {
        if (line.size() + mark.size() <= kMaxConsoleLine)
            roomForMark = line.size();
        const qsizetype length = characterLength(message, at);
        const char16_t unit = message[at].unicode();
        if (isControl(unit))
            line += escaped(unit);
        else
            line += message.mid(at, length);
        if (line.size() > kMaxConsoleLine) {
            line.truncate(roomForMark);
            return line + mark;
        }
        at += length;
    }
    return line;
}

} // namespace framework
