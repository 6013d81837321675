#include "window_state_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace framework {

LoadedWindowStates loadWindowStates(const QString& path) {
    LoadedWindowStates out;
    QFile file(path);
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        out.problems << QStringLiteral("%1: %2").arg(path, file.errorString());
        return out;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        out.problems << QStringLiteral("%1: not a JSON object (%2)").arg(path, error.errorString());
        return out;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (const auto record = WindowStateRecord::fromJson(it.value()))
            out.states.insert(it.key(), *record);
        else
            out.problems
                << QStringLiteral("%1: malformed record for window \"%2\"").arg(path, it.key());
    }
    return out;
}

QString saveWindowStates(const QString& path, const WindowStates& states) {
    QJsonObject root;
    for (auto it = states.begin(); it != states.end(); ++it)
        root.insert(it.key(), it.value().toJson());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        return QStringLiteral("could not save window state to %1: %2")
            .arg(path, file.errorString());
    return {};
}

} // namespace framework
