#include "relauncher.h"

#include <QDir>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace framework::updater {

namespace {

// What this process holds open without close-on-exec (the web engine's sockets among them) would
// live on in the helper and the new version, where a listening socket inherited takes connections
// that nobody answers. Qt 6.4 closes nothing for a detached process, so every descriptor but the
// standard three is marked here; this process is about to end and execs nothing else.
void closeOpenFilesOnExec() {
    const QStringList open =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : open) {
        const int fd = name.toInt();
        if (fd <= STDERR_FILENO)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace

Outcome<Done> startAfterExit(const QString& program, qint64 pid) {
    closeOpenFilesOnExec();
    // The pid and the program reach the script as its arguments, never as script text.
    static const QString script =
        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; exec \"$2\"");
    QProcess helper;
    helper.setProgram(QStringLiteral("/bin/sh"));
    helper.setArguments(
        {QStringLiteral("-c"), script, QStringLiteral("relaunch"), QString::number(pid), program});
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    if (!helper.startDetached())
        return Outcome<Done>::failure(QStringLiteral("could not start the new version: ") +
                                      helper.errorString());
    return Outcome<Done>::success({});
}

} // namespace framework::updater
