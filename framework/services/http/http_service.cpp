#include "http_service.h"
#include "core/errors.h"

#include "core/arg_reader.h"
#include "fetch_job.h"
#include "header_list.h"
#include "request_scope.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace framework {

namespace {
const QString kFetch = QStringLiteral("http|fetch");
const QString kCancel = QStringLiteral("http|cancel");
} // namespace

HttpService::HttpService(std::chrono::milliseconds transferTimeout)
    : transferTimeout_(transferTimeout)
    , network_(new QNetworkAccessManager(this)) {}

QList<Permission> HttpService::permissions() const {
    return {{QStringLiteral("http:default"), {kFetch, kCancel}}};
}

void HttpService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == kFetch)
        return fetch(inv, reply);
    if (inv.command == kCancel)
        return cancel(inv, reply);
    reply.fail(commandNotFound(inv.command));
}

void HttpService::fetch(const Invocation& inv, const Reply& reply) {
    static const QRegularExpression method(QStringLiteral("^[!#$%&'*+\\-.^_`|~0-9A-Za-z]+$"));
    const ArgReader args(inv);
    const quint32 id = args.u32(QStringLiteral("id"));
    FetchRequest request;
    request.method = args.text(QStringLiteral("method")).toUpper().toLatin1();
    if (!method.match(QString::fromLatin1(request.method)).hasMatch())
        args.reject(QStringLiteral("method"), QStringLiteral("not an HTTP method name"));
    request.url = QUrl(args.text(QStringLiteral("url")), QUrl::StrictMode);
    request.headers = readHeaderList(args, QStringLiteral("headers"));
    if (const auto body = args.nullableText(QStringLiteral("body")))
        request.body = body->toUtf8();
    request.scope = inv.scope;
    request.transferTimeout = transferTimeout_;

    const QString shownUrl = request.url.toString(QUrl::RemoveUserInfo);
    if (!request.url.isValid() || request.url.host().isEmpty())
        return reply.fail(QStringLiteral("invalid URL"));
    if (request.url.scheme() != QLatin1String("http") &&
        request.url.scheme() != QLatin1String("https"))
        return reply.fail(QStringLiteral("URL scheme of %1 is not http or https").arg(shownUrl));
    if (!requestInScope(request.url, inv.scope))
        return reply.fail(QStringLiteral("URL %1 is not allowed by the http scope").arg(shownUrl));
    const Key key{inv.window, inv.page, id};
    if (jobs_.count(key))
        return reply.fail(QStringLiteral("request %1 is already in flight").arg(id));

    auto* job = new FetchJob(*network_, std::move(request), reply, this);
    jobs_[key] = job;
    connect(job, &FetchJob::finished, this, [this, key, job] {
        const auto found = jobs_.find(key);
        if (found != jobs_.end() && found->second == job)
            jobs_.erase(found);
        job->deleteLater();
    });
}

void HttpService::cancel(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const auto found = jobs_.find(Key{inv.window, inv.page, args.u32(QStringLiteral("id"))});
    if (found != jobs_.end() && found->second)
        found->second->cancel();
    reply.ok(); // a request that already ended has nothing left to cancel
}

void HttpService::pageGone(const QString& window, quint64 page) {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        const auto& [jobWindow, jobPage, id] = it->first;
        Q_UNUSED(id);
        if (jobWindow == window && jobPage == page) {
            const QPointer<FetchJob> job = it->second;
            it = jobs_.erase(it);
            if (job)
                job->discard();
        } else {
            ++it;
        }
    }
}

} // namespace framework
