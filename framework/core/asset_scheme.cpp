#include "asset_scheme.h"

#include "content_policy.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace framework {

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
    , policy_(std::move(policy)) {}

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
    std::optional<QByteArray> body = assets_.get(path);
    if (!body) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray type = mimeType(path);
    if (type == "text/html") {
        const QStringList hashes = assets_.scriptHashes() + assets_.pageHashes(path);
        body = withPolicyMeta(*body, policyWithScriptHashes(policy_, hashes));
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*body);
    job->reply(type, buffer);
}

} // namespace framework
