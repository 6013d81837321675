#include "relauncher.h"

#include <QProcess>

namespace framework::updater {

Outcome<Done> startAfterExit(const QString& program, qint64 pid) {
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
