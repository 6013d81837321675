/*
 * Hands out prepared SQLite statements, stored under their exact query text. A request returns the
 * stored statement, or prepares a new one, checks that the text holds exactly one, and stores it.
 * The lease ends by resetting the statement but leaves it here; eviction or the cache's destructor
 * finalizes it.
 */
#include "statement_cache.h"

#include <sqlite3.h>

#include <limits>

namespace framework::sql {

StatementCache::StatementCache(sqlite3* db, int capacity)
    : db_(db)
    , capacity_(capacity) {}

StatementCache::~StatementCache() {
    for (const Entry& entry : std::as_const(entries_))
        sqlite3_finalize(entry.stmt);
}

StatementCache::Lease::~Lease() {
    if (!stmt_)
        return;
    sqlite3_reset(stmt_);
    // A reset alone keeps the bound values, so without this the next run of the query could start
    // with old ones.
    sqlite3_clear_bindings(stmt_);
}

StatementCache::Lease StatementCache::acquire(const QString& query, QString* error) {
    const auto found = entries_.find(query);
    if (found != entries_.end()) {
        found->lastUse = ++uses_;
        return Lease(this, found->stmt);
    }
    const QByteArray text = query.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return Lease(this, nullptr);
    }
    if (!stmt) {
        *error = QStringLiteral("the query holds no statement");
        return Lease(this, nullptr);
    }
    // Preparing the rest of the text finds a second statement: after "SELECT 1; " it yields
    // SQLITE_OK and null, after "SELECT 1; SELECT 2" a statement, which is refused.
    sqlite3_stmt* next = nullptr;
    const int rest = sqlite3_prepare_v2(db_, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    if (rest != SQLITE_OK || next) {
        sqlite3_finalize(stmt);
        *error = QStringLiteral("the query holds more than one statement");
        return Lease(this, nullptr);
    }
    if (entries_.size() >= capacity_)
        evictOldest();
    entries_.insert(query, Entry{stmt, ++uses_});
    return Lease(this, stmt);
}

void StatementCache::evictOldest() {
    auto oldest = entries_.end();
    quint64 oldestUse = std::numeric_limits<quint64>::max();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->lastUse < oldestUse) {
            oldestUse = it->lastUse;
            oldest = it;
        }
    if (oldest == entries_.end())
        return;
    sqlite3_finalize(oldest->stmt);
    entries_.erase(oldest);
}

} // namespace framework::sql
