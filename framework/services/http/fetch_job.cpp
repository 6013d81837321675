#include "fetch_job.h"

#include "request_scope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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

QNetworkReply* send(QNetworkAccessManager& network, const QNetworkRequest& request,
                    const QByteArray& method, const std::optional<QByteArray>& body) {
    if (body)
        return network.sendCustomRequest(request, method, *body);
    if (method == "GET")
        return network.get(request);
    if (method == "HEAD") // a custom HEAD would wait for a body that never comes
        return network.head(request);
    if (method == "DELETE")
        return network.deleteResource(request);
    return network.sendCustomRequest(request, method);
}

} // namespace

FetchJob::FetchJob(QNetworkAccessManager& network, FetchRequest request, Reply reply,
                   QObject* parent)
    : QObject(parent)
    , request_(std::move(request))
    , reply_(std::move(reply)) {
    QNetworkRequest http(request_.url);
    applyHeaders(http, request_.headers);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    http.setTransferTimeout(int(request_.transferTimeout.count()));
    network_ = send(network, http, request_.method, request_.body);
    network_->setParent(this);
    connect(network_, &QNetworkReply::redirected, this, &FetchJob::onRedirected);
    connect(network_, &QNetworkReply::finished, this, &FetchJob::onFinished);
}

bool FetchJob::mayRedirect(const QUrl& from, const QUrl& to) const {
    if (!isHttpScheme(to) || !requestInScope(to, request_.scope))
        return false;
    if (from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"))
        return false;
    return !carriesCredential(request_.headers) || sameOrigin(request_.url, to);
}

void FetchJob::onRedirected(const QUrl& target) {
    if (mayRedirect(network_->url(), target)) {
        emit network_->redirectAllowed();
        return;
    }
    // Not followed: the page gets the redirect response itself.
    answerResponse({});
    abortReply();
}

void FetchJob::onFinished() {
    if (!answered_) {
        const auto error = network_->error();
        const bool hasStatus =
            network_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (hasStatus && !isTransportError(error))
            answerResponse(network_->readAll());
        else if (error == QNetworkReply::OperationCanceledError) // only the transfer time-out
            answerError(QStringLiteral("request timed out after %1 ms without data")
                            .arg(request_.transferTimeout.count()));
        else
            answerError(QStringLiteral("error sending request: ") + network_->errorString());
    }
    network_->deleteLater();
    emit finished();
}

void FetchJob::answerResponse(const QByteArray& body) {
    QJsonArray headers;
    for (const auto& [name, value] : network_->rawHeaderPairs())
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
    answered_ = true;
    reply_.ok(QJsonObject{
        {QStringLiteral("status"),
         network_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()},
        {QStringLiteral("statusText"),
         QString::fromUtf8(
             network_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())},
        {QStringLiteral("url"), network_->url().toString(QUrl::FullyEncoded)},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("body"), QString::fromUtf8(body)},
    });
}

void FetchJob::answerError(const QString& error) {
    answered_ = true;
    reply_.fail(error);
}

void FetchJob::cancel() {
    if (!answered_)
        answerError(QStringLiteral("request cancelled"));
    abortReply();
}

void FetchJob::discard() {
    answered_ = true;
    abortReply();
}

void FetchJob::abortReply() {
    if (network_ && network_->isRunning())
        network_->abort(); // finishes at once, through onFinished
}

} // namespace framework
