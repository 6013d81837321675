/*
 * Checks how ToastPayload::read() turns the payload argument of show_toast into the JSON to
 * forward, and which payloads it refuses. Each case is a table row whose JSON text goes through
 * readPayload(); accepted rows compare the whole forwarded object, refused rows look for a
 * fragment of the error. Both tables build on kObject, through expected() and withField(), so a
 * change to it reaches many rows at once.
 */
#include "commands/toast_payload.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Reads `payload` as the bridge would hand it over (parsed from the page's JSON text).
struct Outcome {
    // Empty when the payload was refused; error then holds the reason.
    std::optional<QJsonObject> forwarded;
    QString error;
};

Outcome readPayload(const QByteArray& payloadJson) {
    // The payload is pasted in as text. If it is not valid JSON the whole document fails to parse
    // and args ends up empty, so a typo in a row would test a missing payload instead.
    const QJsonObject args = QJsonDocument::fromJson("{\"payload\":" + payloadJson + "}").object();
    const auto payload = ToastPayload::read(framework::ArgReader("show_toast", args), "payload");
    if (!payload)
        return {std::nullopt, payload.error()};
    return {payload->toJson(), {}};
}

// Keep this compact: withField() needs the colon right after the key and no comma or closing brace
// inside a value.
const QByteArray kObject =
    R"({"id":7,"appId":3,"appName":"App","appImage":"http://h/a.png","mediaUrl":null,)"
    R"("title":"T","body":"B","priority":5,"date":"2024-05-01T10:00:00Z","isMarkdown":true})";

// insert() replaces the value of a key that is already there, so the result keeps ten keys as long
// as changes names only keys of kObject.
QJsonObject expected(QJsonObject changes = {}) {
    QJsonObject out = QJsonDocument::fromJson(kObject).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

struct Accepted {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray payload;
    QJsonObject forwarded;
};

class ToastPayloadAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ToastPayloadAccepts, ForwardsExactlyTheTenKeys) {
    const Outcome out = readPayload(GetParam().payload);
    ASSERT_TRUE(out.forwarded) << out.error.toStdString();
    EXPECT_EQ(*out.forwarded, GetParam().forwarded);
    // Equality alone would let a row expect the wrong number of keys; this holds the expectation
    // itself to ten.
    EXPECT_EQ(out.forwarded->size(), 10);
}

// 10000 characters but 20000 bytes in UTF-8, so a cut at either count below that would show.
const QString kLongBody = QString(10000, QChar(u'é'));

// An array is read by position, in the key order of kObject. "imagesAbsent" leaves out both image
// keys and gets null for each; only appImage is listed as a change because mediaUrl is null in
// kObject already. "widestIntegers" puts the 64-bit limits in id and appId and the 32-bit minimum
// in priority; 9223372036854775807 has no exact double, so a detour through floating point would
// change it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ToastPayloadAccepts,
    ::testing::Values(
        Accepted{"object", kObject, expected()},
        Accepted{"objectInAnotherOrder",
                 R"({"isMarkdown":true,"date":"2024-05-01T10:00:00Z","priority":5,"body":"B",)"
                 R"("title":"T","mediaUrl":null,"appImage":"http://h/a.png","appName":"App",)"
                 R"("appId":3,"id":7})",
                 expected()},
        Accepted{"arrayOfTen",
                 R"([7,3,"App","http://h/a.png",null,"T","B",5,"2024-05-01T10:00:00Z",true])",
                 expected()},
        Accepted{"imagesAbsent",
                 R"({"id":7,"appId":3,"appName":"App","title":"T","body":"B","priority":5,)"
                 R"("date":"2024-05-01T10:00:00Z","isMarkdown":true})",
                 expected({{"appImage", QJsonValue::Null}})},
        Accepted{"extraKeyDropped",
                 R"({"color":"red","id":7,"appId":3,"appName":"App","appImage":"http://h/a.png",)"
                 R"("title":"T","body":"B","priority":5,"date":"2024-05-01T10:00:00Z",)"
                 R"("isMarkdown":true,"mediaUrl":null})",
                 expected()},
        Accepted{"longBodyUnchanged",
                 R"({"id":7,"appId":3,"appName":"App","appImage":"http://h/a.png","mediaUrl":null,)"
                 R"("title":"T","body":")" +
                     kLongBody.toUtf8() +
                     R"(","priority":5,"date":"2024-05-01T10:00:00Z","isMarkdown":true})",
                 expected({{"body", kLongBody}})},
        Accepted{"widestIntegers",
                 R"([9223372036854775807,-9223372036854775808,"","",null,"","",-2147483648,"",)"
                 R"(false])",
                 QJsonObject{{"id", qint64(9223372036854775807)},
                             {"appId", std::numeric_limits<qint64>::min()},
                             {"appName", ""},
                             {"appImage", ""},
                             {"mediaUrl", QJsonValue::Null},
                             {"title", ""},
                             {"body", ""},
                             {"priority", std::numeric_limits<qint32>::min()},
                             {"date", ""},
                             {"isMarkdown", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    QByteArray payload;
    const char* detail; // part of the refusal text
};

class ToastPayloadRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ToastPayloadRefuses, WithTheInvalidArgumentErrorForPayload) {
    const Outcome out = readPayload(GetParam().payload);
    ASSERT_FALSE(out.forwarded);
    EXPECT_TRUE(out.error.startsWith("invalid args `payload` for command `show_toast`: "))
        << out.error.toStdString();
    EXPECT_TRUE(out.error.contains(GetParam().detail)) << out.error.toStdString();
}

// Replaces the value of one key in kObject, which must contain that key. For "priority" and
// "2147483648", start is just after the colon, end stops at the comma behind 5, and only the 5 is
// swapped. The last key, isMarkdown, ends at the closing brace instead.
QByteArray withField(const char* key, const char* json) {
    QByteArray out = kObject;
    const QByteArray marker = QByteArray("\"") + key + "\":";
    const qsizetype start = out.indexOf(marker) + marker.size();
    qsizetype end = start;
    while (out[end] != ',' && out[end] != '}')
        ++end;
    return out.replace(start, end - start, json);
}

// 2147483648 is one more than a 32-bit priority can hold. "missingTitle" also lacks both images,
// but those may be absent, so the error has to be about the title. In "nullInArray" the nulls at
// the two image positions are allowed and the one before them is not; the error names the field
// even though an array has no keys.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ToastPayloadRefuses,
    ::testing::Values(
        Refused{"arrayOfNine", R"([7,3,"App",null,null,"T","B",5,"2024-05-01"])",
                "invalid length 9, expected struct ToastPayload with 10 elements"},
        Refused{"arrayOfEleven", R"([7,3,"App",null,null,"T","B",5,"2024-05-01",true,1])",
                "invalid length 11"},
        Refused{"string", R"("toast")", "expected struct ToastPayload"},
        Refused{"null", "null", "expected struct ToastPayload"},
        Refused{"priorityPast32Bits", withField("priority", "2147483648"), "i32"},
        Refused{"fractionalId", withField("id", "1.5"), "floating point `1.5`, expected i64"},
        Refused{"missingTitle",
                R"({"id":7,"appId":3,"appName":"App","body":"B","priority":5,"date":"d",)"
                R"("isMarkdown":true})",
                "missing field `title`"},
        Refused{"nullTitle", withField("title", "null"), "`title`"},
        Refused{"numericImage", withField("appImage", "4"), "`appImage`"},
        Refused{"textFlag", withField("isMarkdown", "\"true\""), "`isMarkdown`"},
        Refused{"nullInArray", R"([7,3,null,null,null,"T","B",5,"d",true])", "`appName`"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
