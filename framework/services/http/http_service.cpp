#include "http_service.h"

#include "fetch_job.h"
#include "header_list.h"
#include "request_scope.h"
#include "tls_warm_up.h"

#include "core/arg_reader.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("http:default")};
const QString kKind = QStringLiteral("http");
} // namespace

HttpService::HttpService(HttpTimeouts timeouts)
    : timeouts_(timeouts)
    , network_(new QNetworkAccessManager(this)) {}

void HttpService::attach(ServiceContext&) {
    warmUpTlsInBackground();
}

QList<Command> HttpService::commands() {
    return {row(this, "fetch", kGrant, &HttpService::fetch,
                requestUrlScope({{QStringLiteral("http"), QStringLiteral("https")},
                                 QStringLiteral("http"),
                                 QStringLiteral("invalid URL"),
                                 QStringLiteral("URL scheme of %1 is not http or https")})),
            row(this, "cancel", kGrant, &HttpService::cancel)};
}

void HttpService::fetch(const Invocation& call, const Reply& reply) {
    static const QRegularExpression token(QStringLiteral("^[!#$%&'*+\\-.^_`|~0-9A-Za-z]+$"));
    const ArgReader args(call);
    const auto id = args.u32(QStringLiteral("id"));
    auto method = args.text(QStringLiteral("method"));
    if (method && !token.match(*method).hasMatch())
        method = args.refuse<QString>(QStringLiteral("method"),
                                      QStringLiteral("not an HTTP method name"));
    const auto url = args.text(QStringLiteral("url"));
    const auto headers = readHeaderList(args, QStringLiteral("headers"));
    const auto body = args.nullableText(QStringLiteral("body"));
    auto cap = args.nullableI64(QStringLiteral("maxBodyBytes"));
    if (cap && cap->value_or(1) <= 0)
        cap = args.refuse<std::optional<qint64>>(QStringLiteral("maxBodyBytes"),
                                                 QStringLiteral("must be positive"));
    auto timeout = args.nullableI64(QStringLiteral("timeoutMs"));
    if (timeout && timeout->value_or(1) <= 0)
        timeout = args.refuse<std::optional<qint64>>(QStringLiteral("timeoutMs"),
                                                     QStringLiteral("must be positive"));
    if (args.refused(reply))
        return;

    FetchRequest request;
    request.method = method->toUpper().toLatin1();
    request.url = QUrl(*url, QUrl::StrictMode);
    request.headers = *headers;
    if (*body)
        request.body = (*body)->toUtf8();
    request.scope = call.scope;
    request.transferTimeout = timeouts_.silence;
    request.wholeTimeout =
        std::min(timeout->has_value() ? std::chrono::milliseconds(**timeout) : timeouts_.whole,
                 timeouts_.whole);
    request.maxBodyBytes = std::min(cap->value_or(kDefaultMaxBodyBytes), kDefaultMaxBodyBytes);

    const PageRef page{call.window, call.page};
    PageResources& jobs = context().pageResources();
    if (jobs.find(page, kKind, *id))
        return reply.fail(QStringLiteral("request %1 is already in flight").arg(*id));
    auto* job = new FetchJob(*network_, std::move(request), reply, this);
    jobs.add(page, kKind, *id, job);
    connect(job, &FetchJob::finished, job, &QObject::deleteLater);
}

void HttpService::cancel(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto id = args.u32(QStringLiteral("id"));
    if (args.refused(reply))
        return;
    if (auto* job = context().pageResources().find<FetchJob>({call.window, call.page}, kKind, *id))
        job->cancel();
    reply.ok(); // a request that already ended has nothing left to cancel
}

} // namespace framework
