#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace framework::sql {

// The outcome of one database call: a JSON value for the page, or SQLite's error text.
struct Result {
    QJsonValue value;
    std::optional<QString> error;

    static Result success(QJsonValue v) { return {std::move(v), std::nullopt}; }
    static Result failure(QString text) { return {QJsonValue(), std::move(text)}; }
    bool failed() const { return error.has_value(); }
};

} // namespace framework::sql
