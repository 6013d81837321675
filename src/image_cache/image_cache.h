#pragma once

#include "download_timeouts.h"
#include "image_kind.h"

#include "core/reply.h"

#include <QHash>
#include <QObject>
#include <QThread>

#include <memory>
#include <optional>

class ImageCacheWorker;

// Cached images as data URLs. Requests run on one worker thread, off the GUI thread, and their
// answers come back to it by queued signal. Quitting the application stops every download.
class ImageCache : public QObject {
    Q_OBJECT
public:
    // Files go under `cacheRoot`, one folder per kind.
    ImageCache(QString cacheRoot, DownloadTimeouts timeouts, QObject* parent);
    ~ImageCache() override;

    void fetch(const QString& url, const std::optional<QString>& trustedHost, const ImageKind& kind,
               const framework::Reply& reply);

    // Aborts every download and answers its call "download cancelled"; later calls get the same.
    void stop();

private:
    void onFinished(quint64 id, bool ok, const QString& text);

    QThread thread_;
    std::unique_ptr<ImageCacheWorker> worker_; // lives on thread_
    QHash<quint64, framework::Reply> pending_;
    quint64 nextId_ = 0;
};
