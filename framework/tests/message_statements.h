#pragma once

// The statements the page's message store runs, word for word, as a realistic workload for
// the SQL service's tests and benchmark.

namespace message_statements {

inline const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY, appid INTEGER NOT NULL, title "
    "TEXT, message TEXT, priority INTEGER NOT NULL, date TEXT NOT NULL, extras TEXT)",
    "CREATE INDEX IF NOT EXISTS messages_date_idx ON messages(date DESC)",
    "CREATE INDEX IF NOT EXISTS messages_appid_idx ON messages(appid)",
    "CREATE TABLE IF NOT EXISTS read_state (id INTEGER PRIMARY KEY)",
};
inline const char* const kInsert = "INSERT OR IGNORE INTO messages (id, appid, title, message, "
                                   "priority, date, extras) VALUES ($1, $2, $3, $4, $5, $6, $7)";
inline const char* const kLoadRecent = "SELECT id, appid, title, message, priority, date, extras "
                                       "FROM messages ORDER BY id DESC LIMIT $1";
inline const char* const kLoadOlder = "SELECT id, appid, title, message, priority, date, extras "
                                      "FROM messages WHERE id < $1 ORDER BY id DESC LIMIT $2";
inline const char* const kPruneDays = "DELETE FROM messages WHERE date < $1";
inline const char* const kPruneCount = "DELETE FROM messages WHERE id NOT IN (SELECT id FROM "
                                       "messages ORDER BY id DESC LIMIT $1)";
inline const char* const kPruneReadState =
    "DELETE FROM read_state WHERE id NOT IN (SELECT id FROM messages)";
inline const char* const kCount = "SELECT COUNT(*) AS c FROM messages";
inline const char* const kOldest = "SELECT date FROM messages ORDER BY id ASC LIMIT 1";

} // namespace message_statements
