#include "url_scope.h"

#include <QRegularExpression>

namespace framework {

const QStringList& defaultUrlScope() {
    static const QStringList scope{QStringLiteral("mailto:*"), QStringLiteral("tel:*"),
                                   QStringLiteral("http://*"), QStringLiteral("https://*")};
    return scope;
}

static bool matches(const QString& text, const QString& pattern) {
    // Only "*" is special; everything else, "?" and "[" included, is literal.
    QStringList parts = pattern.split(QLatin1Char('*'));
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
        QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

bool urlInScope(const QUrl& url, const QStringList& patterns) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString text = url.toString(QUrl::FullyEncoded);
    for (const QString& pattern : patterns)
        if (matches(text, pattern))
            return true;
    return false;
}

} // namespace framework
