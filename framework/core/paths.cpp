#include "paths.h"

#include <QDir>
#include <QStandardPaths>

namespace framework::paths {

static QString ensured(QStandardPaths::StandardLocation location) {
    const QString dir = QStandardPaths::writableLocation(location);
    QDir().mkpath(dir);
    return dir;
}

QString configDir() {
    return ensured(QStandardPaths::AppConfigLocation);
}
QString dataDir() {
    return ensured(QStandardPaths::AppDataLocation);
}
QString cacheDir() {
    return ensured(QStandardPaths::CacheLocation);
}
QString downloadDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    return !name.contains(QLatin1String(".."));
}

} // namespace framework::paths
