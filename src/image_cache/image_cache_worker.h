#pragma once

#include "download_timeouts.h"
#include "image_kind.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <optional>

class QNetworkAccessManager;

// The image cache's side on its worker thread: the checks, the cache file and the download of
// each request, on a network access manager of its own. Each kind runs a few downloads at once
// and queues the rest in the order asked; after each file it writes, the kind's folder is
// trimmed to its disk budget, least recently used files first.
class ImageCacheWorker : public QObject {
    Q_OBJECT
public:
    static constexpr int kDownloadsAtOnce = 4; // per kind

    ImageCacheWorker(QString cacheRoot, DownloadTimeouts timeouts);

    // Answers through `finished` with the data URL or the error text.
    void fetch_and_cache(quint64 id, const QString& url, const std::optional<QString>& trustedHost,
                         const ImageKind& kind);
    // Aborts every download and forgets the queued ones; they give no answer.
    void shutdown();

signals:
    void finished(quint64 id, bool ok, const QString& text);

private:
    struct Request {
        quint64 id = 0;
        QUrl url;
        std::optional<QString> trustedHost;
        ImageKind kind;
        QString folder;
        QString path;
    };
    struct Lane {
        int running = 0;
        std::deque<Request> waiting;
    };

    void serve_cached(quint64 id, const QString& path);
    void start_waiting(const QString& folder);
    void download(const Request& request);
    void store(const Request& request, const QByteArray& bytes);
    QNetworkAccessManager& network();

    const QString cacheRoot_;
    const DownloadTimeouts timeouts_;
    QNetworkAccessManager* network_ = nullptr;
    QHash<QString, Lane> lanes_; // by folder
};
