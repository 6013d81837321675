#include "page_download.h"

#include <QDir>
#include <QJsonObject>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

#include <chrono>

namespace framework {

namespace {
// The engine hands over a download of the page's own data at once; one that has not come by then
// never will.
constexpr std::chrono::seconds kStartTimeout{10};
} // namespace

PageDownload::PageDownload(QWebEnginePage* page, QUrl url, QString fileName, Reply reply,
                           QObject* parent)
    : PageResource(parent)
    , page_(page)
    , url_(std::move(url))
    , fileName_(std::move(fileName))
    , reply_(std::move(reply)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the download did not start")); });
    deadline_.start(kStartTimeout);
}

bool PageDownload::awaits(QWebEngineDownloadRequest& request) const {
    return !ended_ && !request_ && page_ && request.page() == page_ && request.url() == url_;
}

void PageDownload::start(QWebEngineDownloadRequest* request, const QString& folder,
                         const QString& fileName) {
    deadline_.stop();
    request_ = request;
    fileName_ = fileName;
    request->setDownloadDirectory(folder);
    request->setDownloadFileName(fileName);
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this,
            &PageDownload::onFinished);
    request->accept();
}

void PageDownload::onFinished() {
    if (!request_ || !request_->isFinished())
        return;
    switch (request_->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted: {
        const QString name = request_->downloadFileName();
        reply_.ok(QJsonObject{
            {QStringLiteral("path"), QDir(request_->downloadDirectory()).filePath(name)},
            {QStringLiteral("fileName"), name}});
        break;
    }
    case QWebEngineDownloadRequest::DownloadCancelled:
        reply_.fail(QStringLiteral("the download was cancelled"));
        break;
    default:
        reply_.fail(QStringLiteral("the download failed: ") + request_->interruptReasonString());
        break;
    }
    request_->deleteLater();
    end();
}

void PageDownload::fail(const QString& error) {
    if (ended_)
        return;
    if (request_)
        request_->cancel();
    reply_.fail(error);
    end();
}

void PageDownload::discard() {
    if (ended_)
        return;
    if (request_)
        request_->cancel();
    end();
}

void PageDownload::end() {
    ended_ = true;
    deadline_.stop();
    emit finished();
}

} // namespace framework
