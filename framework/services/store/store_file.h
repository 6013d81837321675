#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace framework::store {

// What reading a store file found: its object, no file at all, or an error naming the file.
struct FileRead {
    std::optional<QJsonObject> content; // nullopt when the file does not exist (or on error)
    QString error;                      // non-empty when the file exists but cannot serve
};

// A file that is not a JSON object is reported, never repaired.
FileRead readStoreFile(const QString& path);

// Replaces the file atomically: a crash leaves either the old or the new file whole.
// Returns an error text, empty on success.
QString writeStoreFile(const QString& path, const QJsonObject& content);

} // namespace framework::store
