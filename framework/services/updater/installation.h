#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace framework::updater {

// How the running program was installed, which decides how it can replace itself.
struct Installation {
    enum class Kind { AppImage, Debian, Other };
    Kind kind = Kind::Other;
    QString path; // the AppImage file, or the installed executable
};

// An AppImage when APPIMAGE names a file and this executable runs from inside that image's
// mount (APPDIR): a program started from some other AppImage inherits its APPIMAGE, and must
// not overwrite it. A Debian package when the database of dpkg in `dpkgRoot` (empty: the
// system's) lists this executable under `packageName`.
Installation detectInstallation(const QProcessEnvironment& environment, const QString& executable,
                                const QString& packageName, const QString& dpkgRoot = {});

} // namespace framework::updater
