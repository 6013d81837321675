/*
 * Fetches one https URL into memory, with limits on size, silence and total time, and reports once
 * through the callback. The constructor starts the request, and data is gathered as it arrives. A
 * broken limit records a reason and aborts the reply, which leads to the same finishing step as a
 * normal end. The object then schedules its own deletion, so its creator must not keep using it
 * after the callback.
 */
#include "https_get.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace framework::updater {

namespace {
constexpr int kMaxRedirects = 5;
} // namespace

HttpsGet::HttpsGet(QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls,
                   FetchLimits limits, Done done, QObject* parent)
    : QObject(parent)
    , limits_(limits)
    , done_(std::move(done)) {
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Answered later, as every other outcome, so the caller is never re-entered.
        QTimer::singleShot(0, this, [this, url] {
            // User name and password are cut from the URL so that they do not end up in the error
            // text.
            finish(Outcome<HttpsAnswer>::failure(
                QStringLiteral("refusing to fetch %1: not an https URL")
                    .arg(url.toString(QUrl::RemoveUserInfo))));
        });
        return;
    }
    QSslConfiguration config = tls;
    // Set after copying the caller's configuration, so certificates are checked whatever mode that
    // one asked for.
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QNetworkRequest request(url);
    request.setSslConfiguration(config);
    // Since the first URL is https, this policy refuses a redirect that would drop to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // This limit restarts whenever data moves, so a slow trickle could go on for long; the
    // deadline below bounds the whole transfer.
    request.setTransferTimeout(int(limits_.stallTimeout.count()));
    reply_ = network.get(request);
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpsGet::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpsGet::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HttpsGet::onFinished);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("the transfer took longer than %1 s")
                 .arg(limits_.totalTimeout.count() / 1000.0));
    });
    deadline_.start(limits_.totalTimeout);
}

HttpsGet::~HttpsGet() {
    if (reply_) {
        // Disconnecting first keeps the abort from calling onFinished on an object being
        // destroyed; the callback is then not run.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void HttpsGet::onMetaData() {
    // A declared length over the limit ends the transfer early. An answer without one is caught by
    // the count in onReadyRead.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits_.maxBytes)
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(limits_.maxBytes));
}

void HttpsGet::onReadyRead() {
    // Reads at most one byte past the limit, enough to notice the excess: with a limit of 10 and 8
    // bytes held, it asks for 3, and a total of 11 fails.
    body_ += reply_->read(limits_.maxBytes + 1 - body_.size());
    if (body_.size() > limits_.maxBytes)
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(limits_.maxBytes));
}

void HttpsGet::fail(QString error) {
    // The first reason is kept, so a later failure cannot hide the cause.
    if (abortReason_.isEmpty())
        abortReason_ = std::move(error);
    if (reply_ && reply_->isRunning())
        reply_->abort(); // finishes at once, through onFinished
}

void HttpsGet::onFinished() {
    deadline_.stop();
    if (!abortReason_.isEmpty())
        return finish(Outcome<HttpsAnswer>::failure(abortReason_));
    // A 404 has a status and error 203, at or above ContentAccessDenied (201), so it succeeds with
    // status 404 and the caller must check it. A failed TLS handshake is error 6 and counts as no
    // answer.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply_->error();
    // An HTTP error status is an answer; anything below HTTP (connection, TLS, time-out) is none.
    const bool answered = status.isValid() && (error == QNetworkReply::NoError ||
                                               error >= QNetworkReply::ContentAccessDenied);
    if (!answered) {
        if (error == QNetworkReply::OperationCanceledError) // only the transfer time-out
            return finish(Outcome<HttpsAnswer>::failure(
                QStringLiteral("no data for %1 s").arg(limits_.stallTimeout.count() / 1000.0)));
        return finish(Outcome<HttpsAnswer>::failure(QStringLiteral("error sending request: ") +
                                                    reply_->errorString()));
    }
    // Takes what is still buffered. The reply no longer runs, so an excess only records its
    // reason, hence the check that follows.
    onReadyRead();
    if (!abortReason_.isEmpty())
        return finish(Outcome<HttpsAnswer>::failure(abortReason_));
    finish(Outcome<HttpsAnswer>::success({status.toInt(), std::move(body_)}));
}

void HttpsGet::finish(Outcome<HttpsAnswer> outcome) {
    deleteLater();
    if (auto done = std::exchange(done_, nullptr))
        done(std::move(outcome));
}

} // namespace framework::updater
