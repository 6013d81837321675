#include "sql_service.h"
#include "core/errors.h"

#include "sql_connection.h"

#include "core/arg_reader.h"
#include "core/paths.h"

#include <QDir>

#include <atomic>

namespace framework {

namespace {

const QString kPrefix = QStringLiteral("sqlite:");

QJsonArray valuesOf(const ArgReader& args) {
    return args.has(QStringLiteral("values")) ? args.array(QStringLiteral("values")) : QJsonArray();
}

} // namespace

QList<Permission> SqlService::permissions() const {
    return {
        {QStringLiteral("sql:default"),
         {QStringLiteral("sql|load"), QStringLiteral("sql|select"), QStringLiteral("sql|close")}},
        {QStringLiteral("sql:allow-execute"), {QStringLiteral("sql|execute")}},
    };
}

void SqlService::invoke(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    if (inv.command == QLatin1String("sql|load"))
        return load(inv, reply);
    if (inv.command == QLatin1String("sql|close"))
        return close(inv, reply);
    if (inv.command == QLatin1String("sql|execute")) {
        if (auto* connection = loaded(inv, reply))
            connection->execute(args.text(QStringLiteral("query")), valuesOf(args), reply);
        return;
    }
    if (inv.command == QLatin1String("sql|select")) {
        if (auto* connection = loaded(inv, reply))
            connection->select(args.text(QStringLiteral("query")), valuesOf(args), reply);
        return;
    }
    reply.fail(commandNotFound(inv.command));
}

void SqlService::load(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const QString db = args.text(QStringLiteral("db"));
    const QString file = db.mid(kPrefix.size());
    if (!db.startsWith(kPrefix) || !paths::isPlainFileName(file))
        args.reject(QStringLiteral("db"),
                    QStringLiteral("expected sqlite:<file name> in the data folder"));
    sql::Connection*& connection = connections_[db];
    if (!connection)
        connection = new sql::Connection(QDir(paths::dataDir()).absoluteFilePath(file), this);
    connection->open(Reply([reply, db](bool ok, const QJsonValue& value) {
        ok ? reply.ok(db) : reply.fail(value.toString());
    }));
}

sql::Connection* SqlService::loaded(const Invocation& inv, const Reply& reply) const {
    const QString db = ArgReader(inv).text(QStringLiteral("db"));
    sql::Connection* connection = connections_.value(db);
    if (!connection)
        reply.fail(QStringLiteral("database %1 is not loaded").arg(db));
    return connection;
}

void SqlService::close(const Invocation& inv, const Reply& reply) {
    const std::optional<QString> db = ArgReader(inv).nullableText(QStringLiteral("db"));
    QList<sql::Connection*> closing;
    if (db) {
        sql::Connection* connection = connections_.take(*db);
        if (!connection)
            return reply.fail(QStringLiteral("database %1 is not loaded").arg(*db));
        closing << connection;
    } else {
        closing = connections_.values();
        connections_.clear();
    }
    if (closing.isEmpty())
        return reply.ok(true);
    auto remaining = std::make_shared<std::atomic_int>(int(closing.size()));
    for (sql::Connection* connection : closing)
        connection->close([reply, remaining] {
            if (--*remaining == 0)
                reply.ok(true);
        });
}

} // namespace framework
