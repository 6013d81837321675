#pragma once

#include <QString>

#include <optional>

struct sqlite3;

namespace framework::sql {

// What SQL from a page may not reach: native pointers (fts3_tokenizer), other files (ATTACH,
// the store-directory pragmas), the raw schema text, and pragmas nobody here uses.
class Guard {
public:
    // Sets the connection's safe configuration and installs the authorizer; an error text if
    // SQLite refused a setting. The guard must outlive the connection's statements.
    std::optional<QString> install(sqlite3* db);

    // Forgets any earlier refusal; call before each statement.
    void clear() { refusal_.reset(); }
    // The reason the authorizer refused the current statement, if it did.
    const std::optional<QString>& refusal() const { return refusal_; }

private:
    static int authorize(void* self, int action, const char* first, const char* second,
                         const char* database, const char* trigger);
    int deny(QString reason);

    std::optional<QString> refusal_;
};

} // namespace framework::sql
