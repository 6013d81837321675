#include "sql_database.h"

#include "sql_values.h"

#include <QDir>
#include <QJsonObject>

#include <sqlite3.h>

namespace framework::sql {

namespace {

QString errorOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, QString* error) {
    Q_ASSERT(QDir::isAbsolutePath(path)); // never read as a "file:" URI
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    std::unique_ptr<Database> db(new Database(raw));
    if (raw)
        db->statements_ = std::make_unique<StatementCache>(raw, kCachedStatements);
    if (rc != SQLITE_OK) {
        *error = raw ? errorOf(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        return nullptr;
    }
    if (auto refused = db->guard_.install(raw)) {
        *error = *refused;
        return nullptr;
    }
    // In WAL mode, NORMAL syncs at checkpoints rather than at every commit: a crash or a power
    // cut can lose the last commits but never corrupts the file.
    if (sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        *error = errorOf(raw);
        return nullptr;
    }
    return db;
}

Database::~Database() {
    statements_.reset();
    sqlite3_close_v2(db_);
}

// A statement prepared again while it steps (after a schema change, or the inner statement of a
// pragma table) passes the authorizer once more.
QString Database::stepError() const {
    return guard_.refusal().value_or(errorOf(db_));
}

StatementCache::Lease Database::prepared(const QString& query, const QJsonArray& values,
                                         QString* error) {
    guard_.clear();
    StatementCache::Lease stmt = statements_->acquire(query, error);
    if (!stmt) {
        if (guard_.refusal())
            *error = *guard_.refusal();
        return stmt;
    }
    if (auto bindError = bindValues(stmt.get(), values)) {
        *error = *bindError;
        return StatementCache::Lease(nullptr, nullptr);
    }
    return stmt;
}

Result Database::execute(const QString& query, const QJsonArray& values) {
    QString error;
    const StatementCache::Lease stmt = prepared(query, values, &error);
    if (!stmt)
        return Result::failure(error);
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return Result::failure(stepError());
    // sqlite3_changes64 keeps the count of the last changing statement; a statement that
    // changed nothing (DDL, a DELETE that matched no row) must report 0.
    const qint64 affected =
        sqlite3_total_changes64(db_) == before ? 0 : qint64(sqlite3_changes64(db_));
    const Result lastId =
        exactInteger(sqlite3_last_insert_rowid(db_), QStringLiteral("the last insert id"));
    if (lastId.failed())
        return lastId;
    return Result::success(QJsonObject{{"rowsAffected", affected}, {"lastInsertId", lastId.value}});
}

Result Database::batch(const QList<std::pair<QString, QJsonArray>>& statements) {
    if (!sqlite3_get_autocommit(db_))
        return Result::failure(QStringLiteral("a transaction is already open"));
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result::failure(errorOf(db_));
    QJsonArray results;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const Result one = execute(statements[i].first, statements[i].second);
        if (one.failed()) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return Result::failure(
                QStringLiteral("statement %1 of the batch: %2").arg(i + 1).arg(*one.error));
        }
        results.append(one.value);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString error = errorOf(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Result::failure(error);
    }
    return Result::success(results);
}

Result Database::select(const QString& query, const QJsonArray& values) {
    QString error;
    const StatementCache::Lease stmt = prepared(query, values, &error);
    if (!stmt)
        return Result::failure(error);
    if (!sqlite3_stmt_readonly(stmt.get()))
        return Result::failure(QStringLiteral("select runs read-only statements; use execute"));
    QJsonArray columns;
    for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
        columns.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)));
    QJsonArray rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Result row = rowValues(stmt.get());
        if (row.failed())
            return row;
        rows.append(row.value);
    }
    if (rc != SQLITE_DONE)
        return Result::failure(stepError());
    return Result::success(QJsonObject{{"columns", columns}, {"rows", rows}});
}

} // namespace framework::sql
