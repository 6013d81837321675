#pragma once

#include "invocation.h"
#include "reply.h"
#include "result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace framework {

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

// The framework's invalid-argument error, naming the command and the key.
QString invalidArgument(const QString& command, const QString& key, const QString& detail);

// Reads a call's arguments. Every read returns a result; the reader also keeps the first refusal,
// so a command reads its arguments in order and then checks once:
//
//     const auto id = args.u32("id");
//     const auto url = args.text("url");
//     if (args.refused(reply)) return;
class ArgReader {
public:
    explicit ArgReader(const Invocation& inv)
        : command_(inv.command)
        , args_(inv.args) {}
    ArgReader(QString command, QJsonObject args)
        : command_(std::move(command))
        , args_(std::move(args)) {}
    // Reads an object found inside the arguments; its refusals count as the outer reader's.
    ArgReader(const ArgReader& outer, QJsonObject args)
        : command_(outer.command_)
        , args_(std::move(args))
        , outer_(&outer) {}

    Result<qint64> i64(const QString& key) const;
    Result<qint32> i32(const QString& key) const;
    Result<quint32> u32(const QString& key) const;
    Result<quint64> u64(const QString& key) const;
    Result<bool> boolean(const QString& key) const;
    Result<QString> text(const QString& key) const;
    Result<QJsonObject> object(const QString& key) const;
    Result<QJsonArray> array(const QString& key) const;
    Result<QJsonValue> value(const QString& key) const; // any JSON value, but present

    // Absent or null give nullopt; any other wrong type is still a refusal.
    Result<std::optional<QString>> nullableText(const QString& key) const;
    Result<std::optional<qint64>> nullableI64(const QString& key) const;
    Result<std::optional<bool>> nullableBool(const QString& key) const;
    Result<std::optional<QJsonObject>> nullableObject(const QString& key) const;
    Result<std::optional<QJsonArray>> nullableArray(const QString& key) const;

    bool has(const QString& key) const { return args_.contains(key); }
    const QString& command() const { return command_; }

    // A refusal of the key's value for a reason the typed reads cannot see.
    template <class T> Result<T> refuse(const QString& key, const QString& detail) const {
        return Result<T>::failure(record(key, detail));
    }

    // The first refusal so far (of this reader and the readers inside it), if any.
    const std::optional<QString>& firstRefusal() const {
        return outer_ ? outer_->firstRefusal() : firstRefusal_;
    }
    // When a read was refused, answers the reply with the first refusal and returns true.
    bool refused(const Reply& reply) const;

private:
    QString record(const QString& key, const QString& detail) const;
    Result<QJsonValue> required(const QString& key) const;
    template <class T, class Conv>
    Result<T> typed(const QString& key, Conv conv, const char* expected) const;
    template <class T, class Conv>
    Result<std::optional<T>> nullable(const QString& key, Conv conv, const char* expected) const;

    QString command_;
    QJsonObject args_;
    const ArgReader* outer_ = nullptr;
    mutable std::optional<QString> firstRefusal_;
};

} // namespace framework
