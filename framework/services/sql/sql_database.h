#pragma once

#include "sql_result.h"

#include <QJsonArray>
#include <QString>

#include <memory>

struct sqlite3;

namespace framework::sql {

// One open SQLite file. Not thread-safe: a connection's worker thread is its only user.
class Database {
public:
    // Opens (creating it if missing) the file at an absolute path, in WAL mode, with ATTACH,
    // DETACH and extension loading refused.
    static std::unique_ptr<Database> open(const QString& path, QString* error);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // {rowsAffected, lastInsertId}
    Result execute(const QString& query, const QJsonArray& values);
    // The rows as objects keyed by column name or alias; read-only statements only.
    Result select(const QString& query, const QJsonArray& values);
    // Statements run in one transaction, all or nothing; the array of their execute results.
    Result batch(const QList<std::pair<QString, QJsonArray>>& statements);

private:
    explicit Database(sqlite3* db)
        : db_(db) {}

    sqlite3* db_;
};

} // namespace framework::sql
