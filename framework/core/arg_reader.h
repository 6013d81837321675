#pragma once

#include "invocation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <stdexcept>

namespace framework {

// Thrown by ArgReader; the dispatch turns it into the framework's invalid-argument error and
// the command body never runs.
class ArgumentError : public std::runtime_error {
public:
    ArgumentError(const QString& command, const QString& key, const QString& detail);
    QString text() const { return text_; }

private:
    QString text_;
};

// Typed reading of JSON values: integers must be whole and in range, texts are strings,
// booleans are booleans. Each returns nullopt on a wrong type.
namespace json {
std::optional<qint64> toI64(const QJsonValue& v);
std::optional<qint32> toI32(const QJsonValue& v);
std::optional<quint32> toU32(const QJsonValue& v);
std::optional<quint64> toU64(const QJsonValue& v);
std::optional<bool> toBool(const QJsonValue& v);
std::optional<QString> toText(const QJsonValue& v);
QString typeName(const QJsonValue& v);
} // namespace json

class ArgReader {
public:
    explicit ArgReader(const Invocation& inv)
        : command_(inv.command)
        , args_(inv.args) {}
    ArgReader(QString command, QJsonObject args)
        : command_(std::move(command))
        , args_(std::move(args)) {}

    qint64 i64(const QString& key) const;
    qint32 i32(const QString& key) const;
    quint32 u32(const QString& key) const;
    quint64 u64(const QString& key) const;
    bool boolean(const QString& key) const;
    QString text(const QString& key) const;
    QJsonObject object(const QString& key) const;
    QJsonArray array(const QString& key) const;
    QJsonValue value(const QString& key) const; // any JSON value, but present

    // Absent or null give nullopt; any other wrong type is still an error.
    std::optional<QString> nullableText(const QString& key) const;
    std::optional<qint64> nullableI64(const QString& key) const;
    std::optional<bool> nullableBool(const QString& key) const;
    std::optional<QJsonObject> nullableObject(const QString& key) const;

    bool has(const QString& key) const { return args_.contains(key); }
    [[noreturn]] void reject(const QString& key, const QString& detail) const;

private:
    QJsonValue required(const QString& key) const;
    template <class T, class Conv>
    T typed(const QString& key, Conv conv, const char* expected) const;
    template <class T, class Conv>
    std::optional<T> nullable(const QString& key, Conv conv, const char* expected) const;

    QString command_;
    QJsonObject args_;
};

} // namespace framework
