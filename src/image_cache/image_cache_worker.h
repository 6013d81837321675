#pragma once

#include "image_kind.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// The image cache's side on its worker thread: the checks, the cache file and the download of
// each request, on a network access manager of its own.
class ImageCacheWorker : public QObject {
    Q_OBJECT
public:
    ImageCacheWorker(QString cacheRoot, std::chrono::milliseconds transferTimeout);

    // Answers through `finished` with the data URL or the error text.
    void fetch_and_cache(quint64 id, const QString& url, const std::optional<QString>& trustedHost,
                         const ImageKind& kind);
    // Aborts every download; they give no answer.
    void shutdown();

signals:
    void finished(quint64 id, bool ok, const QString& text);

private:
    void download(quint64 id, const QUrl& url, const std::optional<QString>& trustedHost,
                  qint64 maxBytes, const QString& path);
    QNetworkAccessManager& network();

    const QString cacheRoot_;
    const std::chrono::milliseconds transferTimeout_;
    QNetworkAccessManager* network_ = nullptr;
};
