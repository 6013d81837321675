#include "sql_service.h"

#include "sql_connection.h"

#include "core/arg_reader.h"
#include "core/paths.h"

#include <QDir>

#include <atomic>

namespace framework {

namespace {

const QString kPrefix = QStringLiteral("sqlite:");
const QStringList kDefault{QStringLiteral("sql:default")};
const QStringList kExecute{QStringLiteral("sql:allow-execute")};

Result<QJsonArray> valuesOf(const ArgReader& args) {
    return args.has(QStringLiteral("values")) ? args.array(QStringLiteral("values"))
                                              : Result<QJsonArray>(QJsonArray());
}

using Statements = QList<std::pair<QString, QJsonArray>>;

Result<Statements> statementsOf(const ArgReader& args) {
    const auto list = args.array(QStringLiteral("statements"));
    if (!list)
        return Result<Statements>::failure(list.error());
    Statements statements;
    for (const QJsonValue& entry : *list) {
        if (!entry.isObject())
            return args.refuse<Statements>(QStringLiteral("statements"),
                                           QStringLiteral("expected a list of {query, values}"));
        const ArgReader statement(args, entry.toObject());
        const auto query = statement.text(QStringLiteral("query"));
        const auto values = valuesOf(statement);
        if (!query || !values)
            return Result<Statements>::failure(query ? values.error() : query.error());
        statements.append({*query, *values});
    }
    return statements;
}

} // namespace

QList<Command> SqlService::commands() {
    return {row(this, "load", kDefault, &SqlService::load),
            row(this, "select", kDefault, &SqlService::select),
            row(this, "close", kDefault, &SqlService::close),
            row(this, "execute", kExecute, &SqlService::execute),
            row(this, "batch", kExecute, &SqlService::batch)};
}

void SqlService::load(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    auto db = args.text(QStringLiteral("db"));
    const QString file = db ? db->mid(kPrefix.size()) : QString();
    // Dot-files in the folder are the framework's own, as in the store's folder.
    if (db && (!db->startsWith(kPrefix) || !paths::isPlainFileName(file) ||
               file.startsWith(QLatin1Char('.'))))
        db = args.refuse<QString>(QStringLiteral("db"),
                                  QStringLiteral("expected sqlite:<file name> in the data folder"));
    if (args.refused(reply))
        return;
    sql::Connection*& connection = connections_[*db];
    if (!connection)
        connection = new sql::Connection(QDir(paths::dataDir()).absoluteFilePath(file), this);
    connection->open(Reply([reply, db = *db](bool ok, const QJsonValue& value) {
        ok ? reply.ok(db) : reply.fail(value.toString());
    }));
}

sql::Connection* SqlService::loaded(const ArgReader& args, const Reply& reply) const {
    const auto db = args.text(QStringLiteral("db"));
    if (!db)
        return nullptr;
    sql::Connection* connection = connections_.value(*db);
    if (!connection)
        reply.fail(QStringLiteral("database %1 is not loaded").arg(*db));
    return connection;
}

void SqlService::execute(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    sql::Connection* connection = loaded(args, reply);
    const auto query = args.text(QStringLiteral("query"));
    const auto values = valuesOf(args);
    if (!args.refused(reply) && connection)
        connection->execute(*query, *values, reply);
}

void SqlService::select(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    sql::Connection* connection = loaded(args, reply);
    const auto query = args.text(QStringLiteral("query"));
    const auto values = valuesOf(args);
    if (!args.refused(reply) && connection)
        connection->select(*query, *values, reply);
}

void SqlService::batch(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    sql::Connection* connection = loaded(args, reply);
    const auto statements = statementsOf(args);
    if (!args.refused(reply) && connection)
        connection->batch(*statements, reply);
}

void SqlService::close(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto db = args.nullableText(QStringLiteral("db"));
    if (args.refused(reply))
        return;
    QList<sql::Connection*> closing;
    if (*db) {
        sql::Connection* connection = connections_.take(**db);
        if (!connection)
            return reply.fail(QStringLiteral("database %1 is not loaded").arg(**db));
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
