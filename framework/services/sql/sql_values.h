#pragma once

#include "sql_result.h"

#include <QJsonArray>

#include <optional>

struct sqlite3_stmt;

namespace framework::sql {

// Binds values[0] to "$1", values[1] to "$2", ... by name. A parameter of the statement that
// is not one of those names (or has no value) is an error, never a silent NULL.
std::optional<QString> bindValues(sqlite3_stmt* stmt, const QJsonArray& values);

// The current row's values, in column order.
Result rowValues(sqlite3_stmt* stmt);

// A 64-bit integer as the page can hold it exactly, or an error beyond 2^53.
Result exactInteger(qint64 value, const QString& what);

} // namespace framework::sql
