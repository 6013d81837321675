#include "image_cache.h"

#include "image_cache_worker.h"

#include <QCoreApplication>

namespace {
const QString kCancelled = QStringLiteral("download cancelled");
} // namespace

ImageCache::ImageCache(QString cacheRoot, DownloadTimeouts timeouts, QObject* parent)
    : QObject(parent)
    , worker_(std::make_unique<ImageCacheWorker>(std::move(cacheRoot), timeouts)) {
    thread_.setObjectName(QStringLiteral("image-cache"));
    worker_->moveToThread(&thread_);
    connect(worker_.get(), &ImageCacheWorker::finished, this, &ImageCache::onFinished,
            Qt::QueuedConnection);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ImageCache::stop);
    thread_.start();
}

ImageCache::~ImageCache() {
    stop();
}

void ImageCache::fetch(const QString& url, const std::optional<QString>& trustedHost,
                       const ImageKind& kind, const framework::Reply& reply) {
    if (!thread_.isRunning())
        return reply.fail(kCancelled);
    const quint64 id = ++nextId_;
    pending_.insert(id, reply);
    QMetaObject::invokeMethod(
        worker_.get(),
        [worker = worker_.get(), id, url, trustedHost, kind] {
            worker->fetch_and_cache(id, url, trustedHost, kind);
        },
        Qt::QueuedConnection);
}

void ImageCache::onFinished(quint64 id, bool ok, const QString& text) {
    const auto reply = pending_.constFind(id);
    if (reply == pending_.constEnd())
        return;
    if (ok)
        reply->ok(text);
    else
        reply->fail(text);
    pending_.erase(reply);
}

void ImageCache::stop() {
    if (!thread_.isRunning())
        return;
    QMetaObject::invokeMethod(worker_.get(), &ImageCacheWorker::shutdown,
                              Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // answers that came before
    for (const framework::Reply& reply : std::as_const(pending_))
        reply.fail(kCancelled);
    pending_.clear();
}
