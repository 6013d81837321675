#include "toast_payload.h"

#include <QJsonArray>

#include <array>

namespace {

const std::array<QString, 10> kFields = {QStringLiteral("id"),       QStringLiteral("appId"),
                                         QStringLiteral("appName"),  QStringLiteral("appImage"),
                                         QStringLiteral("mediaUrl"), QStringLiteral("title"),
                                         QStringLiteral("body"),     QStringLiteral("priority"),
                                         QStringLiteral("date"),     QStringLiteral("isMarkdown")};

// Takes the field values in order; the first one of the wrong type is the refusal.
class FieldReader {
public:
    explicit FieldReader(std::array<QJsonValue, 10> values)
        : values_(std::move(values)) {}

    template <class T, class Conv> T next(Conv conv, const char* expected) {
        const QString& field = kFields[index_];
        const QJsonValue value = values_[index_++];
        if (value.isUndefined()) {
            refuse(QStringLiteral("missing field `%1`").arg(field));
            return T();
        }
        std::optional<T> out = conv(value);
        if (!out) {
            refuse(QStringLiteral("invalid type: %1, expected %2 for field `%3`")
                       .arg(framework::json::typeName(value), QLatin1String(expected), field));
            return T();
        }
        return std::move(*out);
    }

    std::optional<QString> nextNullableText() {
        const QJsonValue value = values_[index_];
        if (value.isUndefined() || value.isNull()) {
            ++index_;
            return std::nullopt;
        }
        return next<QString>(framework::json::toText, "a string");
    }

    const std::optional<QString>& refusal() const { return refusal_; }

private:
    void refuse(const QString& detail) {
        if (!refusal_)
            refusal_ = detail;
    }

    std::array<QJsonValue, 10> values_;
    std::size_t index_ = 0;
    std::optional<QString> refusal_;
};

using Values = std::array<QJsonValue, 10>;

framework::Result<Values> fieldValues(const framework::ArgReader& args, const QString& key) {
    const auto payload = args.value(key);
    if (!payload)
        return framework::Result<Values>::failure(payload.error());
    Values values;
    if (payload->isObject()) {
        const QJsonObject object = payload->toObject();
        for (std::size_t i = 0; i < kFields.size(); ++i)
            values[i] = object.value(kFields[i]);
        return values;
    }
    if (payload->isArray()) {
        const QJsonArray array = payload->toArray();
        if (array.size() < qsizetype(kFields.size()))
            return args.refuse<Values>(key, QStringLiteral("invalid length %1, expected struct "
                                                           "ToastPayload with 10 elements")
                                                .arg(array.size()));
        if (array.size() > qsizetype(kFields.size()))
            return args.refuse<Values>(
                key, QStringLiteral("invalid length %1, expected 10 elements").arg(array.size()));
        for (std::size_t i = 0; i < kFields.size(); ++i)
            values[i] = array.at(qsizetype(i));
        return values;
    }
    return args.refuse<Values>(key, QStringLiteral("invalid type: %1, expected struct ToastPayload")
                                        .arg(framework::json::typeName(*payload)));
}

QJsonValue orNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

framework::Result<ToastPayload> ToastPayload::read(const framework::ArgReader& args,
                                                   const QString& key) {
    namespace json = framework::json;
    const auto values = fieldValues(args, key);
    if (!values)
        return framework::Result<ToastPayload>::failure(values.error());
    FieldReader fields(*values);
    ToastPayload p;
    p.id = fields.next<qint64>(json::toI64, "i64");
    p.appId = fields.next<qint64>(json::toI64, "i64");
    p.appName = fields.next<QString>(json::toText, "a string");
    p.appImage = fields.nextNullableText();
    p.mediaUrl = fields.nextNullableText();
    p.title = fields.next<QString>(json::toText, "a string");
    p.body = fields.next<QString>(json::toText, "a string");
    p.priority = fields.next<qint32>(json::toI32, "i32");
    p.date = fields.next<QString>(json::toText, "a string");
    p.isMarkdown = fields.next<bool>(json::toBool, "a boolean");
    if (fields.refusal())
        return args.refuse<ToastPayload>(key, *fields.refusal());
    return p;
}

QJsonObject ToastPayload::toJson() const {
    return {{kFields[0], id},
            {kFields[1], appId},
            {kFields[2], appName},
            {kFields[3], orNull(appImage)},
            {kFields[4], orNull(mediaUrl)},
            {kFields[5], title},
            {kFields[6], body},
            {kFields[7], priority},
            {kFields[8], date},
            {kFields[9], isMarkdown}};
}
