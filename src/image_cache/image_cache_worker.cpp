#include "image_cache_worker.h"

#include "cache_file.h"
#include "host_rules.h"
#include "image_download.h"
#include "image_url.h"

#include <QNetworkAccessManager>

ImageCacheWorker::ImageCacheWorker(QString cacheRoot, std::chrono::milliseconds transferTimeout)
    : cacheRoot_(std::move(cacheRoot))
    , transferTimeout_(transferTimeout) {}

void ImageCacheWorker::fetch_and_cache(quint64 id, const QString& url,
                                       const std::optional<QString>& trustedHost,
                                       const ImageKind& kind) {
    const auto fail = [this, id](const QString& error) { emit finished(id, false, error); };
    const Outcome<QUrl> parsed = parse_image_url(url);
    if (!parsed.ok())
        return fail(parsed.error());
    // Before the cache: a file cached for a blocked host is not served either.
    if (const auto refusal = refuse_host(parsed.value(), trustedHost))
        return fail(*refusal);
    const Outcome<QString> folder = cache_folder(cacheRoot_, kind.folder);
    if (!folder.ok())
        return fail(folder.error());
    const QString path = cache_file_path(folder.value(), url);
    if (!cache_entry_exists(path))
        return download(id, parsed.value(), trustedHost, kind.maxBytes, path);
    const Outcome<QByteArray> cached = read_cache_file(path);
    if (!cached.ok())
        return fail(cached.error());
    emit finished(id, true, image_data_url(cached.value()));
}

void ImageCacheWorker::download(quint64 id, const QUrl& url,
                                const std::optional<QString>& trustedHost, qint64 maxBytes,
                                const QString& path) {
    const DownloadLimits limits{maxBytes, transferTimeout_};
    auto* job = new ImageDownload(
        network(), url, trustedHost, limits,
        [this, id, path](const Outcome<QByteArray>& outcome) {
            if (!outcome.ok()) {
                emit finished(id, false, outcome.error());
            } else if (const auto error = write_cache_file(path, outcome.value())) {
                emit finished(id, false, *error); // the image is not given without its file
            } else {
                emit finished(id, true, image_data_url(outcome.value()));
            }
        },
        this);
    job->start();
}

QNetworkAccessManager& ImageCacheWorker::network() {
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    return *network_;
}

void ImageCacheWorker::shutdown() {
    qDeleteAll(findChildren<ImageDownload*>(Qt::FindDirectChildrenOnly));
    delete network_;
    network_ = nullptr;
}
