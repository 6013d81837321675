#pragma once

#include <QDir>
#include <QString>

namespace framework::updater {

// The programs and the folder an install uses. Tests point them elsewhere.
struct InstallTools {
    QString pkexec = QStringLiteral("pkexec"); // asks the user for the right to run dpkg as root
    QString dpkg = QStringLiteral("dpkg");
    // Empty: the system's. Else a root of its own with its own database (dpkg's --root), which
    // holds this program and none of the packages it depends on.
    QString dpkgRoot;
    QString tempRoot = QDir::tempPath(); // where a package waits for dpkg, in a private folder
};

} // namespace framework::updater
