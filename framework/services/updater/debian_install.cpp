/*
 * Installs a verified Debian package by writing it to a temporary folder and running dpkg on it
 * through pkexec. Failures before the launch are queued on the event loop, a failed launch comes
 * from the process's error signal, and everything else from its exit. All these paths meet in
 * finish, which removes the folder and hands over the outcome. The folder is made in the
 * constructor and gone after finish, so one object serves one install.
 */
#include "debian_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace framework::updater {

namespace {

constexpr int kDismissed = 126;     // pkexec: the user dismissed the authentication dialog
constexpr int kNotAuthorised = 127; // pkexec: not authorised, or no authentication possible

QString resolved(const QString& program) {
    // An absolute path is taken as it is, without a look at the disk; a bare name is searched in
    // PATH and comes back empty when not found.
    return QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
}

// The last line dpkg wrote to its error stream, which names what went wrong.
QString lastLine(const QByteArray& output) {
    // Trimming first keeps a final newline from making the last line empty: "a\nb\n" gives "b".
    // Empty output still splits into one empty piece, so last() has something to return.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return QString::fromLocal8Bit(lines.last().trimmed()).left(500);
}

} // namespace

DebianInstall::DebianInstall(const InstallTools& tools, QObject* parent)
    : QObject(parent)
    , tools_(tools)
    , folder_(QDir(tools.tempRoot).filePath(QStringLiteral("update-XXXXXX"))) {
    process_.setStandardOutputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this, &DebianInstall::onExited);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that never started emits no finished signal, so it must be reported here. A
        // crash emits both signals and is left to onExited.
        if (error == QProcess::FailedToStart)
            finish(Outcome<Done>::failure(QStringLiteral("could not start %1: %2")
                                              .arg(tools_.pkexec, process_.errorString())));
    });
}

void DebianInstall::start(const VerifiedPackage& package, Finished finished) {
    finished_ = std::move(finished);
    const auto later = [this](QString error) {
        // The zero timer lets start return before the callback runs, and having this object as
        // context cancels it if the object is destroyed first.
        QTimer::singleShot(0, this, [this, error] { finish(Outcome<Done>::failure(error)); });
    };
    const QString pkexec = resolved(tools_.pkexec);
    const QString dpkg = resolved(tools_.dpkg);
    if (pkexec.isEmpty() || dpkg.isEmpty())
        return later(QStringLiteral("cannot install a Debian package: %1 or %2 is missing")
                         .arg(tools_.pkexec, tools_.dpkg));
    if (!folder_.isValid())
        return later(QStringLiteral("could not make a temporary folder: ") + folder_.errorString());
    QFile file(folder_.filePath(QStringLiteral("update.deb")));
    // The flush makes a full disk show up here, before dpkg is given a cut-off package.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(package.bytes()) != package.bytes().size() || !file.flush())
        return later(
            QStringLiteral("could not write %1: %2").arg(file.fileName(), file.errorString()));
    file.close();
    QStringList arguments{dpkg};
    // Another root has its own package database, which may lack the dependencies; the second
    // option turns that into a warning.
    if (!tools_.dpkgRoot.isEmpty())
        arguments << QStringLiteral("--root=") + tools_.dpkgRoot
                  << QStringLiteral("--force-depends");
    arguments << QStringLiteral("-i") << file.fileName();
    process_.start(pkexec, arguments);
}

void DebianInstall::onExited(int exitCode, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit)
        return finish(Outcome<Done>::failure(QStringLiteral("the package installer crashed")));
    switch (exitCode) {
    case 0:
        return finish(Outcome<Done>::success({}));
    case kDismissed:
        return finish(Outcome<Done>::failure(
            QStringLiteral("The update was not installed: the authentication was dismissed.")));
    case kNotAuthorised:
        return finish(Outcome<Done>::failure(QStringLiteral(
            "The update was not installed: installing packages was not authorised.")));
    default:
        return finish(Outcome<Done>::failure(
            QStringLiteral("dpkg could not install the update (exit code %1): %2")
                .arg(exitCode)
                .arg(lastLine(process_.readAllStandardError()))));
    }
}

void DebianInstall::finish(Outcome<Done> outcome) {
    folder_.remove();
    // Emptying the member first means a second call finds no callback. No member is touched after
    // the callback.
    if (auto finished = std::exchange(finished_, nullptr))
        finished(std::move(outcome));
}

} // namespace framework::updater
