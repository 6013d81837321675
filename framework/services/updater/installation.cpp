#include "installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace framework::updater {

namespace {

bool runsFromAppImage(const QProcessEnvironment& environment, const QString& executable) {
    const QString appDir =
        QFileInfo(environment.value(QStringLiteral("APPDIR"))).canonicalFilePath();
    return !appDir.isEmpty() && QFileInfo(executable).canonicalFilePath().startsWith(appDir + u'/');
}

// The package's file list names its files as they stand inside the root.
bool listedByDpkg(const QString& executable, const QString& packageName, const QString& root) {
    const QDir rootDir(root.isEmpty() ? QStringLiteral("/") : root);
    QFile list(rootDir.filePath(QStringLiteral("var/lib/dpkg/info/") + packageName +
                                QStringLiteral(".list")));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    const QString name = QFileInfo(executable).fileName();
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.endsWith(u'/' + name) &&
            QFileInfo(rootDir.filePath(line.mid(1))).canonicalFilePath() == wanted)
            return true;
    }
    return false;
}

} // namespace

Installation detectInstallation(const QProcessEnvironment& environment, const QString& executable,
                                const QString& packageName, const QString& dpkgRoot) {
    const QFileInfo appImage(environment.value(QStringLiteral("APPIMAGE")));
    if (appImage.isAbsolute() && appImage.isFile() && runsFromAppImage(environment, executable))
        return {Installation::Kind::AppImage, appImage.canonicalFilePath()};
    if (!packageName.isEmpty() && listedByDpkg(executable, packageName, dpkgRoot))
        return {Installation::Kind::Debian, QFileInfo(executable).canonicalFilePath()};
    return {Installation::Kind::Other, QFileInfo(executable).canonicalFilePath()};
}

} // namespace framework::updater
