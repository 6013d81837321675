#include "sql_guard.h"

#include <QStringList>

#include <sqlite3.h>

namespace framework::sql {

namespace {

// The pragmas this host sets when it opens a file; the page itself uses none.
const QStringList kAllowedPragmas{QStringLiteral("journal_mode"), QStringLiteral("synchronous")};

bool named(const char* text, const char* name) {
    return text && sqlite3_stricmp(text, name) == 0;
}

std::optional<QString> pragmaRefusal(const char* pragma) {
    const QString name = QString::fromUtf8(pragma).toLower();
    if (kAllowedPragmas.contains(name))
        return std::nullopt;
    if (name == QLatin1String("writable_schema"))
        return QStringLiteral("PRAGMA writable_schema is not allowed: the schema is changed "
                              "only by statements");
    if (name == QLatin1String("temp_store_directory") ||
        name == QLatin1String("data_store_directory"))
        return QStringLiteral("PRAGMA %1 is not allowed: the database stays in its own folder")
            .arg(name);
    return QStringLiteral("PRAGMA %1 is not allowed; allowed pragmas: %2")
        .arg(name, kAllowedPragmas.join(QStringLiteral(", ")));
}

} // namespace

std::optional<QString> Guard::install(sqlite3* db) {
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    };
    for (const auto& [option, value] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, option, value, &now) != SQLITE_OK || now != value)
            return QStringLiteral("SQLite refused a safety setting of the connection");
    }
    sqlite3_set_authorizer(db, &Guard::authorize, this);
    return std::nullopt;
}

int Guard::authorize(void* self, int action, const char* first, const char* second, const char*,
                     const char*) {
    auto* guard = static_cast<Guard*>(self);
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (named(second, "fts3_tokenizer"))
            return guard->deny(QStringLiteral(
                "the function fts3_tokenizer is not allowed: it reads and sets native pointers"));
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        if (auto reason = pragmaRefusal(first))
            return guard->deny(std::move(*reason));
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

int Guard::deny(QString reason) {
    if (!refusal_)
        refusal_ = std::move(reason);
    return SQLITE_DENY;
}

} // namespace framework::sql
