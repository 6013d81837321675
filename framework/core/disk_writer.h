#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

namespace framework {

// Writes files atomically on a worker thread, so the flush to disk never holds the GUI thread.
// Writes run first in, first out; while a path waits, a newer content for it replaces the older
// (both callers hear the newer outcome). `done` runs on the thread that owns the writer.
class DiskWriter : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QString& error)>; // empty on success
    // How one file is written; tests pass a slow or failing one.
    using WriteFn = std::function<QString(const QString& path, const QByteArray& content)>;

    explicit DiskWriter(QObject* parent = nullptr, WriteFn write = {});
    ~DiskWriter() override; // writes what is queued, then stops

    void write(const QString& path, QByteArray content, Done done = {});
    // Blocks until every queued write is on disk (the quit path).
    void flush();

private:
    struct Pending {
        QByteArray content;
        std::vector<Done> done;
    };
    void run();

    WriteFn write_;
    std::unique_ptr<QThread> thread_;
    QMutex mutex_;
    QWaitCondition changed_;
    QList<QString> order_;
    QHash<QString, Pending> pending_;
    int writing_ = 0;
    bool stopping_ = false;
};

} // namespace framework
