#include "fetch_job.h"

#include "request_scope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

namespace framework {

namespace {

// Headers a browser lets any page send; anything else may be a credential.
bool carriesCredential(const HeaderList& headers) {
    static const QList<QByteArray> safelisted = {
        "accept", "accept-language", "content-language", "content-type", "origin", "user-agent"};
    for (const auto& [name, value] : headers)
        if (!safelisted.contains(name.toLower()))
            return true;
    return false;
}

bool isHttpScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Errors below the HTTP layer (connection, TLS, proxy, time-out) and broken responses: there is
// no complete answer to give the page.
bool isTransportError(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError;
}

int statusOf(const QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::optional<QString> asUtf8(const QByteArray& bytes) {
    // The mark is kept, so the page has the body's exact bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

FetchJob::FetchJob(QNetworkAccessManager& network, FetchRequest request, Reply reply,
                   QObject* parent)
    : PageResource(parent)
    , network_(network)
    , request_(std::move(request))
    , reply_(std::move(reply)) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        stop(QStringLiteral("request timed out after %1 ms").arg(request_.wholeTimeout.count()));
    });
    deadline_.start(request_.wholeTimeout);
    send(request_.url);
}

void FetchJob::send(const QUrl& url) {
    QNetworkRequest http(url);
    applyHeaders(http, request_.headers);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    http.setTransferTimeout(int(request_.transferTimeout.count()));
    const QByteArray& method = request_.method;
    QNetworkReply* next = nullptr;
    if (request_.body)
        next = network_.sendCustomRequest(http, method, *request_.body);
    else if (method == "GET")
        next = network_.get(http);
    else if (method == "HEAD") // a custom HEAD would wait for a body that never comes
        next = network_.head(http);
    else if (method == "DELETE")
        next = network_.deleteResource(http);
    else
        next = network_.sendCustomRequest(http, method);
    next->setParent(this);
    current_ = next;
    body_.clear();
    connect(next, &QNetworkReply::metaDataChanged, this, &FetchJob::onMetaData);
    connect(next, &QNetworkReply::readyRead, this, &FetchJob::onReadyRead);
    connect(next, &QNetworkReply::finished, this, &FetchJob::onFinished);
}

void FetchJob::onMetaData() {
    // A HEAD answer announces the length of a body it never sends.
    if (request_.method == "HEAD" || redirectTarget())
        return;
    const QVariant length = current_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > request_.maxBodyBytes)
        tooLarge(length.toLongLong());
}

void FetchJob::onReadyRead() {
    if (answered_)
        return;
    if (redirectTarget()) {
        current_->readAll(); // a redirect's own body is not the page's business
        return;
    }
    body_ += current_->read(request_.maxBodyBytes + 1 - body_.size());
    if (body_.size() > request_.maxBodyBytes)
        tooLarge(body_.size());
}

std::optional<QUrl> FetchJob::redirectTarget() const {
    switch (statusOf(current_)) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        break;
    default:
        return std::nullopt;
    }
    const QByteArray location = current_->rawHeader("Location");
    if (location.isEmpty())
        return std::nullopt;
    return current_->url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
}

bool FetchJob::mayRedirect(const QUrl& from, const QUrl& to) const {
    if (!to.isValid() || !isHttpScheme(to) || !requestInScope(to, request_.scope))
        return false;
    if (from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"))
        return false;
    return !carriesCredential(request_.headers) || sameOrigin(request_.url, to);
}

void FetchJob::onFinished() {
    QNetworkReply* done = current_;
    done->deleteLater();
    if (answered_) { // cancelled, discarded or too large
        emit finished();
        return;
    }
    const auto error = done->error();
    const bool hasStatus = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!hasStatus || isTransportError(error)) {
        if (error == QNetworkReply::OperationCanceledError) // only the transfer time-out
            answerError(QStringLiteral("request timed out after %1 ms without data")
                            .arg(request_.transferTimeout.count()));
        else
            answerError(QStringLiteral("error sending request: ") + done->errorString());
        emit finished();
        return;
    }
    const std::optional<QUrl> target = redirectTarget();
    if (target && hops_ < kMaxRedirects && mayRedirect(done->url(), *target)) {
        ++hops_;
        const int status = statusOf(done);
        // As browsers do: a 303, and a 301 or 302 after a POST, go on as a GET without a body.
        if (status == 303 ? request_.method != "HEAD"
                          : (status == 301 || status == 302) && request_.method == "POST") {
            request_.method = "GET";
            request_.body.reset();
        }
        send(*target);
        return;
    }
    // Not followed: the page gets the redirect response itself.
    body_ += done->readAll().left(request_.maxBodyBytes + 1 - body_.size());
    if (body_.size() > request_.maxBodyBytes)
        tooLarge(body_.size());
    else
        answerResponse();
    emit finished();
}

void FetchJob::answerResponse() {
    QJsonArray headers;
    for (const auto& [name, value] : current_->rawHeaderPairs())
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    QJsonObject response{
        {QStringLiteral("status"), statusOf(current_)},
        {QStringLiteral("statusText"),
         QString::fromUtf8(
             current_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())},
        {QStringLiteral("url"), current_->url().toString(QUrl::FullyEncoded)},
        {QStringLiteral("headers"), headers},
    };
    // Bytes that are not UTF-8 (an image, say) stay whole.
    if (const std::optional<QString> text = asUtf8(body_))
        response.insert(QStringLiteral("body"), *text);
    else
        response.insert(QStringLiteral("bodyBase64"), QString::fromLatin1(body_.toBase64()));
    answered_ = true;
    reply_.ok(response);
}

void FetchJob::answerError(const QString& error) {
    answered_ = true;
    reply_.fail(error);
}

void FetchJob::tooLarge(qint64 bytes) {
    if (answered_)
        return;
    answerError(QStringLiteral("response body too large: %1 bytes or more, the limit is %2")
                    .arg(bytes)
                    .arg(request_.maxBodyBytes));
    abortReply();
}

void FetchJob::cancel() {
    stop(QStringLiteral("request cancelled"));
}

void FetchJob::stop(const QString& error) {
    if (!answered_)
        answerError(error);
    abortReply();
}

void FetchJob::discard() {
    answered_ = true;
    abortReply();
}

void FetchJob::abortReply() {
    if (current_ && current_->isRunning())
        current_->abort(); // finishes at once, through onFinished
}

} // namespace framework
