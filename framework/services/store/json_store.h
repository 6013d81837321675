#pragma once

#include "core/disk_writer.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimer>

#include <optional>

namespace framework::store {

// One store file held in memory: every window reads and writes this one copy, and the file
// follows it on save (or shortly after each change, with automatic saving). Files are written
// by the disk writer, off the GUI thread.
class JsonStore {
public:
    JsonStore(QString path, QJsonObject content, QJsonObject defaults, bool autoSave,
              DiskWriter& writer);
    ~JsonStore(); // hands the writer a change that automatic saving still holds back
    JsonStore(const JsonStore&) = delete;
    JsonStore& operator=(const JsonStore&) = delete;

    const QJsonObject& content() const { return content_; }
    std::optional<QJsonValue> value(const QString& key) const;

    void set(const QString& key, const QJsonValue& value);
    bool remove(const QString& key); // true when the key existed
    void clear();
    void reset(); // back to the default content

    // The file's content replaces the memory; a bad file keeps the memory. An error text, empty
    // on success.
    QString reload();
    // `done` hears the outcome once the file is on disk.
    void save(DiskWriter::Done done);

private:
    void changed();

    QString path_;
    QJsonObject content_;
    QJsonObject defaults_;
    bool autoSave_;
    DiskWriter& writer_;
    // Set while the file on disk is not one we can read: saving would destroy it.
    QString unreadable_;
    QTimer saveTimer_;
};

} // namespace framework::store
