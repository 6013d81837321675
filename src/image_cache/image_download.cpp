#include "image_download.h"

#include "host_rules.h"
#include "image_url.h"
#include "reason_phrase.h"

#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Qt stops reading from the socket while this much is waiting, so memory stays bounded.
constexpr qint64 kReadBuffer = 64 * 1024;
} // namespace

ImageDownload::ImageDownload(QNetworkAccessManager& network, QUrl url,
                             std::optional<QString> trustedHost, DownloadLimits limits, Done done,
                             QObject* parent)
    : QObject(parent)
    , network_(network)
    , url_(std::move(url))
    , trustedHost_(std::move(trustedHost))
    , limits_(limits)
    , done_(std::move(done)) {}

ImageDownload::~ImageDownload() {
    if (lookupId_ >= 0)
        QHostInfo::abortHostLookup(lookupId_);
    dropReply();
}

void ImageDownload::start() {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("download timed out after %1 ms").arg(limits_.timeouts.whole.count()));
    });
    deadline_.start(limits_.timeouts.whole);
    visit(url_);
}

void ImageDownload::visit(const QUrl& url) {
    if (const auto refusal = refuse_scheme(url))
        return fail(*refusal);
    if (const auto refusal = refuse_host(url, trustedHost_))
        return fail(*refusal);
    const QString host = url.host(QUrl::FullyEncoded);
    if (is_trusted_host(url, trustedHost_) || !QHostAddress(host).isNull())
        return send(url);
    lookupId_ = QHostInfo::lookupHost(host, this, [this, url](const QHostInfo& info) {
        lookupId_ = -1;
        if (info.error() != QHostInfo::NoError)
            return fail(info.errorString());
        if (const auto refusal = refuse_resolved(url, info.addresses(), trustedHost_))
            return fail(*refusal);
        send(url);
    });
}

void ImageDownload::send(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(limits_.timeouts.silence.count()));
    headSeen_ = false;
    body_.clear();
    reply_ = network_.get(request);
    reply_->setParent(this);
    reply_->setReadBufferSize(kReadBuffer);
    connect(reply_, &QNetworkReply::readyRead, this, &ImageDownload::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &ImageDownload::onFinished);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (!headSeen_)
            acceptHead();
    });
}

bool ImageDownload::acceptHead() {
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    headSeen_ = true;
    const int code = status.toInt();
    const QByteArray location = reply_->rawHeader("Location");
    if (code >= 300 && code <= 399 && !location.isEmpty()) {
        follow(reply_->url().resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode)));
        return false;
    }
    if (code < 200 || code > 299) {
        fail(QStringLiteral("http %1 %2").arg(code).arg(reason_phrase(code)));
        return false;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits_.maxBytes) {
        fail(tooLarge(length.toLongLong()));
        return false;
    }
    return true;
}

void ImageDownload::readAvailable() {
    body_ += reply_->read(limits_.maxBytes + 1 - body_.size());
    if (body_.size() > limits_.maxBytes)
        fail(tooLarge(body_.size()));
}

void ImageDownload::onReadyRead() {
    if (headSeen_ || acceptHead())
        readAvailable();
}

void ImageDownload::onFinished() {
    const bool hasStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (hasStatus && !headSeen_ && !acceptHead())
        return;
    switch (reply_->error()) {
    case QNetworkReply::NoError:
        readAvailable();
        return finish(Outcome<QByteArray>::success(body_));
    case QNetworkReply::OperationCanceledError: // the transfer time-out; our own aborts are silent
    case QNetworkReply::TimeoutError:
        return fail(QStringLiteral("download timed out after %1 ms without data")
                        .arg(limits_.timeouts.silence.count()));
    default:
        return fail(reply_->errorString());
    }
}

void ImageDownload::follow(const QUrl& target) {
    dropReply();
    if (++redirects_ > limits_.maxRedirects)
        return fail(QStringLiteral("too many redirects (max %1)").arg(limits_.maxRedirects));
    visit(target);
}

void ImageDownload::finish(const Outcome<QByteArray>& outcome) {
    if (finished_)
        return;
    finished_ = true;
    dropReply();
    done_(outcome);
    deleteLater();
}

void ImageDownload::dropReply() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

QString ImageDownload::tooLarge(qint64 bytes) const {
    return QStringLiteral("image too large: %1 bytes (max %2)").arg(bytes).arg(limits_.maxBytes);
}
