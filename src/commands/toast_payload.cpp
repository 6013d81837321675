#include "toast_payload.h"

#include <QJsonArray>

#include <array>

namespace {

const std::array<QString, 10> kFields = {QStringLiteral("id"),       QStringLiteral("appId"),
                                         QStringLiteral("appName"),  QStringLiteral("appImage"),
                                         QStringLiteral("mediaUrl"), QStringLiteral("title"),
                                         QStringLiteral("body"),     QStringLiteral("priority"),
                                         QStringLiteral("date"),     QStringLiteral("isMarkdown")};

// Takes the field values in order and refuses the first one of the wrong type.
class FieldReader {
public:
    FieldReader(const framework::ArgReader& args, QString key, std::array<QJsonValue, 10> values)
        : args_(args)
        , key_(std::move(key))
        , values_(std::move(values)) {}

    template <class T, class Conv> T next(Conv conv, const char* expected) {
        const QString& field = kFields[index_];
        const QJsonValue value = values_[index_++];
        if (value.isUndefined())
            refuse(QStringLiteral("missing field `%1`").arg(field));
        const std::optional<T> out = conv(value);
        if (!out)
            refuse(QStringLiteral("invalid type: %1, expected %2 for field `%3`")
                       .arg(framework::json::typeName(value), QLatin1String(expected), field));
        return *out;
    }

    std::optional<QString> nextNullableText() {
        const QJsonValue value = values_[index_];
        if (value.isUndefined() || value.isNull()) {
            ++index_;
            return std::nullopt;
        }
        return next<QString>(framework::json::toText, "a string");
    }

    [[noreturn]] void refuse(const QString& detail) const { args_.reject(key_, detail); }

private:
    const framework::ArgReader& args_;
    QString key_;
    std::array<QJsonValue, 10> values_;
    std::size_t index_ = 0;
};

std::array<QJsonValue, 10> fieldValues(const framework::ArgReader& args, const QString& key) {
    const QJsonValue payload = args.value(key);
    std::array<QJsonValue, 10> values;
    if (payload.isObject()) {
        const QJsonObject object = payload.toObject();
        for (std::size_t i = 0; i < kFields.size(); ++i)
            values[i] = object.value(kFields[i]);
        return values;
    }
    if (payload.isArray()) {
        const QJsonArray array = payload.toArray();
        if (array.size() < qsizetype(kFields.size()))
            args.reject(key, QStringLiteral("invalid length %1, expected struct ToastPayload "
                                            "with 10 elements")
                                 .arg(array.size()));
        if (array.size() > qsizetype(kFields.size()))
            args.reject(
                key, QStringLiteral("invalid length %1, expected 10 elements").arg(array.size()));
        for (std::size_t i = 0; i < kFields.size(); ++i)
            values[i] = array.at(qsizetype(i));
        return values;
    }
    args.reject(key, QStringLiteral("invalid type: %1, expected struct ToastPayload")
                         .arg(framework::json::typeName(payload)));
}

QJsonValue orNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

ToastPayload ToastPayload::read(const framework::ArgReader& args, const QString& key) {
    namespace json = framework::json;
    FieldReader fields(args, key, fieldValues(args, key));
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
