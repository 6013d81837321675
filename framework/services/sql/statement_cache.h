#pragma once

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace framework::sql {

// Prepared statements by query text, kept for reuse: for a small statement, preparing costs more
// than running it, and the page runs the same few statements again and again.
class StatementCache {
public:
    StatementCache(sqlite3* db, int capacity);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // One statement ready to bind and step, given back (reset, bindings cleared) when the lease
    // ends. Exactly one statement per query: a second one would run unseen or not at all.
    class Lease {
    public:
        Lease(StatementCache* cache, sqlite3_stmt* stmt)
            : cache_(cache)
            , stmt_(stmt) {}
        Lease(Lease&& other) noexcept
            : cache_(other.cache_)
            , stmt_(std::exchange(other.stmt_, nullptr)) {}
        Lease(const Lease&) = delete;
        ~Lease();
        sqlite3_stmt* get() const { return stmt_; }
        explicit operator bool() const { return stmt_ != nullptr; }

    private:
        StatementCache* cache_;
        sqlite3_stmt* stmt_;
    };

    Lease acquire(const QString& query, QString* error);

private:
    struct Entry {
        sqlite3_stmt* stmt = nullptr;
        quint64 lastUse = 0;
    };
    void evictOldest();

    sqlite3* db_;
    int capacity_;
    quint64 uses_ = 0;
    QHash<QString, Entry> entries_;
};

} // namespace framework::sql
