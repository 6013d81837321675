#include "image_cache_worker.h"

#include "cache_budget.h"
#include "cache_file.h"
#include "host_rules.h"
#include "image_download.h"
#include "image_url.h"

#include <QNetworkAccessManager>

ImageCacheWorker::ImageCacheWorker(QString cacheRoot, DownloadTimeouts timeouts)
    : cacheRoot_(std::move(cacheRoot))
    , timeouts_(timeouts) {}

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
    if (cache_entry_exists(path))
        return serve_cached(id, path);
    lanes_[folder.value()].waiting.push_back(
        Request{id, parsed.value(), trustedHost, kind, folder.value(), path});
    start_waiting(folder.value());
}

void ImageCacheWorker::serve_cached(quint64 id, const QString& path) {
    const Outcome<QByteArray> cached = read_cache_file(path);
    if (!cached.ok()) {
        emit finished(id, false, cached.error());
        return;
    }
    if (const auto error = mark_cache_file_used(path))
        qWarning().noquote() << "image cache: cannot mark" << path << "as used:" << *error;
    emit finished(id, true, image_data_url(cached.value()));
}

void ImageCacheWorker::start_waiting(const QString& folder) {
    Lane& lane = lanes_[folder];
    while (lane.running < kDownloadsAtOnce && !lane.waiting.empty()) {
        const Request next = std::move(lane.waiting.front());
        lane.waiting.pop_front();
        // An earlier download of the same URL may have written the file meanwhile.
        if (cache_entry_exists(next.path)) {
            serve_cached(next.id, next.path);
            continue;
        }
        ++lane.running;
        download(next);
    }
}

void ImageCacheWorker::download(const Request& request) {
    const DownloadLimits limits{request.kind.maxBytes, timeouts_};
    auto* job = new ImageDownload(
        network(), request.url, request.trustedHost, limits,
        [this, request](const Outcome<QByteArray>& outcome) {
            --lanes_[request.folder].running;
            if (outcome.ok())
                store(request, outcome.value());
            else
                emit finished(request.id, false, outcome.error());
            start_waiting(request.folder);
        },
        this);
    job->start();
}

void ImageCacheWorker::store(const Request& request, const QByteArray& bytes) {
    if (const auto error = write_cache_file(request.path, bytes)) {
        emit finished(request.id, false, *error); // the image is not given without its file
        return;
    }
    if (const auto error = trim_cache_folder(request.folder, request.kind.diskBudget))
        qWarning().noquote() << "image cache: cannot trim" << request.folder << ":" << *error;
    emit finished(request.id, true, image_data_url(bytes));
}

QNetworkAccessManager& ImageCacheWorker::network() {
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    return *network_;
}

void ImageCacheWorker::shutdown() {
    lanes_.clear();
    qDeleteAll(findChildren<ImageDownload*>(Qt::FindDirectChildrenOnly));
    delete network_;
    network_ = nullptr;
}
