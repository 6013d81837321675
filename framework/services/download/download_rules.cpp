#include "download_rules.h"

#include <QFileInfo>

namespace framework::download {

bool isPagesOwnData(const QUrl& url, const QString& appOrigin) {
    if (url.scheme() == QLatin1String("data"))
        return true;
    if (url.scheme() != QLatin1String("blob"))
        return false;
    // "blob:ombrix://localhost/<uuid>": the path is the URL of the document that made it.
    const QUrl maker(url.path(), QUrl::StrictMode);
    const QUrl origin(appOrigin);
    return maker.isValid() && maker.scheme() == origin.scheme() && maker.host() == origin.host() &&
           maker.port() == origin.port() && maker.userInfo().isEmpty();
}

namespace {

bool taken(const QDir& folder, const QString& name, const QStringList& reserved) {
    const QFileInfo file(folder.filePath(name));
    return reserved.contains(name) || file.exists() || file.isSymLink();
}

} // namespace

std::optional<QString> unusedFileName(const QDir& folder, const QString& name,
                                      const QStringList& reserved) {
    if (!taken(folder, name, reserved))
        return name;
    // The number goes before the extension; a leading dot starts no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!taken(folder, candidate, reserved))
            return candidate;
    }
    return std::nullopt;
}

} // namespace framework::download
