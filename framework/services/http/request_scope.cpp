#include "request_scope.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace framework {

namespace {

int portOf(const QUrl& url) {
    const QString scheme = url.scheme();
    const int fallback = scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443
                         : scheme == QLatin1String("http") || scheme == QLatin1String("ws") ? 80
                                                                                            : -1;
    return url.port(fallback);
}

QString scopeText(const QUrl& url) {
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // The request goes out with its dot segments resolved; judge that path, not the written one.
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    QString text = url.scheme() + QStringLiteral("://") + host + QLatin1Char(':') +
                   QString::number(portOf(url)) + path;
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return text;
}

QRegularExpression patternExpression(const QString& pattern) {
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.at(i) != QLatin1Char('*')) {
            expression += QRegularExpression::escape(pattern.at(i));
        } else if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('*')) {
            expression += QStringLiteral(".*");
            ++i;
        } else {
            expression += QStringLiteral("[^/]*");
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

} // namespace

bool requestInScope(const QUrl& url, const QStringList& patterns) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString text = scopeText(url);
    for (const QString& pattern : patterns)
        if (patternExpression(pattern).match(text).hasMatch())
            return true;
    return false;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

ScopeRule requestUrlScope(RequestUrlRule rule) {
    return [rule = std::move(rule)](const Invocation& call) -> std::optional<QString> {
        const QJsonValue text = call.args.value(QStringLiteral("url"));
        if (!text.isString())
            return std::nullopt;
        const QUrl url(text.toString(), QUrl::StrictMode);
        const QString shown = url.toString(QUrl::RemoveUserInfo);
        if (!url.isValid() || url.host().isEmpty())
            return rule.invalid;
        if (!rule.schemes.contains(url.scheme()))
            return rule.wrongScheme.arg(shown);
        if (!requestInScope(url, call.scope))
            return QStringLiteral("URL %1 is not allowed by the %2 scope")
                .arg(shown, rule.scopeName);
        return std::nullopt;
    };
}

} // namespace framework
