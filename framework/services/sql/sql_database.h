#pragma once

#include "sql_guard.h"
#include "sql_result.h"
#include "statement_cache.h"

#include <QJsonArray>
#include <QString>

#include <memory>

struct sqlite3;

namespace framework::sql {

// One open SQLite file. Not thread-safe: a connection's worker thread is its only user.
class Database {
public:
    // Opens (creating it if missing) the file at an absolute path, in WAL mode, behind the
    // guard's settings and authorizer.
    static std::unique_ptr<Database> open(const QString& path, QString* error);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // {rowsAffected, lastInsertId}
    Result execute(const QString& query, const QJsonArray& values);
    // {columns: [name or alias, ...], rows: [[value, ...], ...]}; read-only statements only.
    Result select(const QString& query, const QJsonArray& values);
    // Statements run in one transaction, all or nothing; the array of their execute results.
    Result batch(const QList<std::pair<QString, QJsonArray>>& statements);

private:
    static constexpr int kCachedStatements = 32;

    explicit Database(sqlite3* db)
        : db_(db) {}
    StatementCache::Lease prepared(const QString& query, const QJsonArray& values, QString* error);
    QString stepError() const;

    sqlite3* db_;
    Guard guard_; // the authorizer's target: lives as long as db_
    std::unique_ptr<StatementCache> statements_;
};

} // namespace framework::sql
