#include "reply_capture.h"

#include "core/arg_reader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using framework::ArgReader;

namespace {

QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// Runs `read` and returns the refusal text, or "" when it was accepted.
template <class F> QString refusal(const char* json, F read) {
    const ArgReader args(QStringLiteral("demo"), parse(json));
    read(args);
    return args.firstRefusal().value_or(QString());
}

struct Case {
    const char* json;
    const char* kind;
    bool accepted;
};

class ArgReaderTypes : public ::testing::TestWithParam<Case> {};

TEST_P(ArgReaderTypes, AcceptsOnlyTheRightType) {
    const Case c = GetParam();
    const QString kind = QString::fromLatin1(c.kind);
    const QString error = refusal(c.json, [&](const ArgReader& a) {
        const QString k = QStringLiteral("v");
        if (kind == "i64")
            a.i64(k);
        else if (kind == "i32")
            a.i32(k);
        else if (kind == "u32")
            a.u32(k);
        else if (kind == "bool")
            a.boolean(k);
        else if (kind == "text")
            a.text(k);
        else if (kind == "nullableText")
            a.nullableText(k);
        else
            FAIL() << "unknown kind";
    });
    EXPECT_EQ(error.isEmpty(), c.accepted)
        << c.json << " as " << c.kind << ": " << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArgReaderTypes,
    ::testing::Values(
        Case{R"({"v": 5})", "i64", true}, Case{R"({"v": -9223372036854775808})", "i64", true},
        Case{R"({"v": 9223372036854775807})", "i64", true},
        Case{R"({"v": 9223372036854775808})", "i64", false}, Case{R"({"v": 1.5})", "i64", false},
        Case{R"({"v": "5"})", "i64", false}, Case{R"({"v": null})", "i64", false},
        Case{R"({})", "i64", false}, Case{R"({"v": 2147483647})", "i32", true},
        Case{R"({"v": 2147483648})", "i32", false}, Case{R"({"v": -2147483648})", "i32", true},
        Case{R"({"v": -2147483649})", "i32", false}, Case{R"({"v": 4294967295})", "u32", true},
        Case{R"({"v": 4294967296})", "u32", false}, Case{R"({"v": -1})", "u32", false},
        Case{R"({"v": true})", "bool", true}, Case{R"({"v": "true"})", "bool", false},
        Case{R"({"v": 1})", "bool", false}, Case{R"({"v": "x"})", "text", true},
        Case{R"({"v": null})", "text", false}, Case{R"({"v": 3})", "text", false},
        Case{R"({"v": null})", "nullableText", true}, Case{R"({})", "nullableText", true},
        Case{R"({"v": 3})", "nullableText", false}));

TEST(ArgReader, RefusalNamesTheCommandAndTheKey) {
    const QString missing = refusal("{}", [](const ArgReader& a) { a.text("title"); });
    EXPECT_TRUE(missing.contains("`title`")) << missing.toStdString();
    EXPECT_TRUE(missing.contains("`demo`")) << missing.toStdString();

    const QString wrong = refusal(R"({"id": 1.5})", [](const ArgReader& a) { a.i64("id"); });
    EXPECT_TRUE(wrong.contains("`id`")) << wrong.toStdString();
    EXPECT_TRUE(wrong.contains("floating point")) << wrong.toStdString();
}

TEST(ArgReader, ReadsValuesExactly) {
    const ArgReader a(QStringLiteral("demo"),
                      parse(R"({"big": 9007199254740993, "neg": -7, "t": "é", "b": false})"));
    EXPECT_EQ(*a.i64("big"), 9007199254740993LL); // beyond double precision, still exact
    EXPECT_EQ(*a.i32("neg"), -7);
    EXPECT_EQ(*a.text("t"), QStringLiteral("é"));
    EXPECT_FALSE(*a.boolean("b"));
    EXPECT_FALSE(a.firstRefusal());
}

// Reads never throw: a command reads its keys in order and answers the first refusal once.
TEST(ArgReader, TheFirstRefusalInReadingOrderAnswersTheCall) {
    const ArgReader a(QStringLiteral("demo"),
                      parse(R"({"title": 3, "body": "b", "options": {"deep": "x"}})"));
    const auto title = a.text("title");
    const auto body = a.text("body");
    const ArgReader options(a, *a.object("options"));
    const auto deep = options.i32("deep");
    const auto missing = a.i64("priority");
    EXPECT_FALSE(title);
    EXPECT_TRUE(body);
    EXPECT_FALSE(deep);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(deep.error().contains("`deep`")) << deep.error().toStdString();

    auto answer = std::make_shared<testreply::Answer>();
    EXPECT_TRUE(options.refused(testreply::into(answer)));
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->value.toString().startsWith("invalid args `title` for command `demo`"))
        << answer->value.toString().toStdString();

    const ArgReader clean(QStringLiteral("demo"), parse(R"({"n": 1})"));
    clean.i32("n");
    EXPECT_FALSE(clean.refused(testreply::into(std::make_shared<testreply::Answer>())));
}

} // namespace
