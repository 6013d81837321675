#include "content_policy.h"

namespace framework {

QString policyWithScriptHashes(const QString& policy, const QStringList& hashes) {
    if (hashes.isEmpty())
        return policy;
    QStringList directives = policy.split(QStringLiteral("; "));
    for (QString& d : directives) {
        if (d.startsWith(QLatin1String("script-src ")) || d == QLatin1String("script-src"))
            d += QLatin1Char(' ') + hashes.join(QLatin1Char(' '));
    }
    return directives.join(QStringLiteral("; "));
}

QByteArray withPolicyMeta(const QByteArray& html, const QString& policy) {
    QString escaped = policy.toHtmlEscaped();
    const QByteArray meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escaped.toUtf8() + "\">";
    const qsizetype head = html.indexOf("<head>");
    if (head < 0)
        return meta + html;
    QByteArray out = html;
    out.insert(head + 6, meta);
    return out;
}

} // namespace framework
