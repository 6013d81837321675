#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace framework {

// What reading a JSON object file found: its object, no file at all, or why it cannot serve.
struct JsonFileRead {
    std::optional<QJsonObject> content; // nullopt when the file does not exist (or on error)
    QString error;                      // non-empty when the file exists but is unusable
};

// A file that is not one JSON object is reported, never repaired.
JsonFileRead readJsonObjectFile(const QString& path);

// Replaces the file atomically (written beside it, flushed to disk, renamed over it): a crash
// leaves either the old or the new file whole. Blocks; call it off the GUI thread. Returns an
// error text, empty on success.
QString writeFileAtomically(const QString& path, const QByteArray& content);

} // namespace framework
