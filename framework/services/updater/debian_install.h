#pragma once

#include "install_tools.h"
#include "minisign.h"
#include "outcome.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace framework::updater {

// Installs a Debian package with `pkexec dpkg -i` (into the tools' root when they name one), from
// a private temporary folder that goes when the install ends. The programs get an argument vector;
// no shell reads anything.
class DebianInstall : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(Outcome<Done>)>;

    DebianInstall(const InstallTools& tools, QObject* parent);

    // `finished` runs once, later.
    void start(const VerifiedPackage& package, Finished finished);

private:
    void finish(Outcome<Done> outcome);
    void onExited(int exitCode, QProcess::ExitStatus status);

    InstallTools tools_;
    QTemporaryDir folder_;
    QProcess process_;
    Finished finished_;
};

} // namespace framework::updater
