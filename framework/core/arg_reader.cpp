#include "arg_reader.h"

#include <QCborValue>

#include <limits>

namespace framework {

QString invalidArgument(const QString& command, const QString& key, const QString& detail) {
    return QStringLiteral("invalid args `%1` for command `%2`: %3").arg(key, command, detail);
}

namespace json {

std::optional<qint64> toI64(const QJsonValue& v) {
    if (!v.isDouble())
        return std::nullopt;
    const QCborValue c = QCborValue::fromJsonValue(v);
    if (c.isInteger())
        return c.toInteger();
    return std::nullopt; // a fraction, or a whole number outside the 64-bit range
}

template <class T> static std::optional<T> narrow(const QJsonValue& v) {
    const auto wide = toI64(v);
    if (!wide || *wide < qint64(std::numeric_limits<T>::min()) ||
        *wide > qint64(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(*wide);
}

std::optional<qint32> toI32(const QJsonValue& v) {
    return narrow<qint32>(v);
}
std::optional<quint32> toU32(const QJsonValue& v) {
    return narrow<quint32>(v);
}

std::optional<quint64> toU64(const QJsonValue& v) {
    const auto wide = toI64(v);
    if (!wide || *wide < 0)
        return std::nullopt;
    return quint64(*wide);
}

std::optional<bool> toBool(const QJsonValue& v) {
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<QString> toText(const QJsonValue& v) {
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

QString typeName(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("boolean `%1`").arg(v.toBool() ? "true" : "false");
    case QJsonValue::Double: {
        const QCborValue c = QCborValue::fromJsonValue(v);
        return c.isInteger() ? QStringLiteral("integer `%1`").arg(c.toInteger())
                             : QStringLiteral("floating point `%1`").arg(v.toDouble());
    }
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("sequence");
    case QJsonValue::Object:
        return QStringLiteral("map");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace json

QString ArgReader::record(const QString& key, const QString& detail) const {
    const QString text = invalidArgument(command_, key, detail);
    const ArgReader* root = this;
    while (root->outer_)
        root = root->outer_;
    if (!root->firstRefusal_)
        root->firstRefusal_ = text;
    return text;
}

bool ArgReader::refused(const Reply& reply) const {
    if (outer_)
        return outer_->refused(reply);
    if (!firstRefusal_)
        return false;
    reply.fail(*firstRefusal_);
    return true;
}

Result<QJsonValue> ArgReader::required(const QString& key) const {
    const auto it = args_.constFind(key);
    if (it == args_.constEnd())
        return refuse<QJsonValue>(
            key, QStringLiteral("command %1 missing required key %2").arg(command_, key));
    return QJsonValue(it.value());
}

template <class T, class Conv>
Result<T> ArgReader::typed(const QString& key, Conv conv, const char* expected) const {
    const Result<QJsonValue> v = required(key);
    if (!v)
        return Result<T>::failure(v.error());
    std::optional<T> out = conv(*v);
    if (!out)
        return refuse<T>(key, QStringLiteral("invalid type: %1, expected %2")
                                  .arg(json::typeName(*v), QLatin1String(expected)));
    return std::move(*out);
}

template <class T, class Conv>
Result<std::optional<T>> ArgReader::nullable(const QString& key, Conv conv,
                                             const char* expected) const {
    const QJsonValue v = args_.value(key);
    if (v.isUndefined() || v.isNull())
        return std::optional<T>();
    std::optional<T> out = conv(v);
    if (!out)
        return refuse<std::optional<T>>(key, QStringLiteral("invalid type: %1, expected %2")
                                                 .arg(json::typeName(v), QLatin1String(expected)));
    return out;
}

static std::optional<QJsonObject> toObject(const QJsonValue& v) {
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}
static std::optional<QJsonArray> toArray(const QJsonValue& v) {
    return v.isArray() ? std::optional<QJsonArray>(v.toArray()) : std::nullopt;
}

Result<qint64> ArgReader::i64(const QString& key) const {
    return typed<qint64>(key, json::toI64, "i64");
}
Result<qint32> ArgReader::i32(const QString& key) const {
    return typed<qint32>(key, json::toI32, "i32");
}
Result<quint32> ArgReader::u32(const QString& key) const {
    return typed<quint32>(key, json::toU32, "u32");
}
Result<quint64> ArgReader::u64(const QString& key) const {
    return typed<quint64>(key, json::toU64, "u64");
}
Result<bool> ArgReader::boolean(const QString& key) const {
    return typed<bool>(key, json::toBool, "a boolean");
}
Result<QString> ArgReader::text(const QString& key) const {
    return typed<QString>(key, json::toText, "a string");
}
Result<QJsonObject> ArgReader::object(const QString& key) const {
    return typed<QJsonObject>(key, toObject, "a map");
}
Result<QJsonArray> ArgReader::array(const QString& key) const {
    return typed<QJsonArray>(key, toArray, "a sequence");
}
Result<QJsonValue> ArgReader::value(const QString& key) const {
    return required(key);
}

Result<std::optional<QString>> ArgReader::nullableText(const QString& key) const {
    return nullable<QString>(key, json::toText, "a string");
}
Result<std::optional<qint64>> ArgReader::nullableI64(const QString& key) const {
    return nullable<qint64>(key, json::toI64, "i64");
}
Result<std::optional<bool>> ArgReader::nullableBool(const QString& key) const {
    return nullable<bool>(key, json::toBool, "a boolean");
}
Result<std::optional<QJsonObject>> ArgReader::nullableObject(const QString& key) const {
    return nullable<QJsonObject>(key, toObject, "a map");
}
Result<std::optional<QJsonArray>> ArgReader::nullableArray(const QString& key) const {
    return nullable<QJsonArray>(key, toArray, "a sequence");
}

} // namespace framework
