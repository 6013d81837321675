#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QVariant>

namespace framework::paths {

namespace {
// Kept on the application object, the one handle the program has.
const char* const kFolderProperty = "framework.appFolder";

QString appFolder() {
    const QVariant name = qApp ? qApp->property(kFolderProperty) : QVariant();
    return name.isValid() ? name.toString() : QCoreApplication::applicationName();
}

QString ensured(QStandardPaths::StandardLocation base) {
    const QString dir = QDir(QStandardPaths::writableLocation(base)).filePath(appFolder());
    QDir().mkpath(dir);
    return dir;
}
} // namespace

void useAppFolder(const QString& name) {
    qApp->setProperty(kFolderProperty, name);
}

QString configDir() {
    return ensured(QStandardPaths::GenericConfigLocation);
}
QString dataDir() {
    return ensured(QStandardPaths::GenericDataLocation);
}
QString cacheDir() {
    return ensured(QStandardPaths::GenericCacheLocation);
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
