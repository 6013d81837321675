#include "asset_scheme.h"

#include "content_policy.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QtConcurrent/QtConcurrentRun>

namespace framework {

namespace {

void replyWith(QWebEngineUrlRequestJob* job, const QByteArray& type,
               const std::optional<QByteArray>& body) {
    if (!body) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*body);
    job->reply(type, buffer);
}

} // namespace

void registerAppScheme(const QByteArray& scheme) {
    QWebEngineUrlScheme s(scheme);
    s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(s);
}

QString assetPathOf(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() || path == QLatin1String("/") ? QStringLiteral("/index.html") : path;
}

AssetSchemeHandler::AssetSchemeHandler(const AssetTable& assets, QString policy, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
    , assets_(assets)
    , policy_(std::move(policy)) {
    decoders_.setMaxThreadCount(2);
}

QByteArray AssetSchemeHandler::mimeType(const QString& path) {
    static const QList<std::pair<QLatin1String, QByteArray>> types = {
        {QLatin1String(".html"), "text/html"},    {QLatin1String(".js"), "text/javascript"},
        {QLatin1String(".css"), "text/css"},      {QLatin1String(".png"), "image/png"},
        {QLatin1String(".svg"), "image/svg+xml"}, {QLatin1String(".woff2"), "font/woff2"},
        {QLatin1String(".otf"), "font/otf"},      {QLatin1String(".json"), "application/json"},
        {QLatin1String(".ico"), "image/x-icon"},
    };
    for (const auto& [suffix, type] : types)
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return type;
    return "application/octet-stream";
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = assetPathOf(job->requestUrl());
    const std::optional<EmbeddedAsset> asset = assets_.find(path);
    if (!asset) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray type = mimeType(path);
    if (type == "text/html") {
        std::optional<QByteArray> page = AssetTable::decode(*asset);
        if (page) {
            const QStringList hashes = assets_.scriptHashes() + assets_.pageHashes(path);
            page = withPolicyMeta(*page, policyWithScriptHashes(policy_, hashes));
        }
        replyWith(job, type, page);
    } else if (!asset->compressed || asset->size < kDecodeOnPoolFrom) {
        replyWith(job, type, AssetTable::decode(*asset));
    } else {
        replyDecodedOnPool(job, *asset, type);
    }
}

void AssetSchemeHandler::replyDecodedOnPool(QWebEngineUrlRequestJob* job,
                                            const EmbeddedAsset& asset, const QByteArray& type) {
    // The watcher dies with the job: a request the engine drops meanwhile gets no answer.
    auto* decoded = new QFutureWatcher<std::optional<QByteArray>>(job);
    connect(decoded, &QFutureWatcherBase::finished, job,
            [job, decoded, type] { replyWith(job, type, decoded->result()); });
    decoded->setFuture(
        QtConcurrent::run(&decoders_, [asset] { return AssetTable::decode(asset); }));
}

} // namespace framework
