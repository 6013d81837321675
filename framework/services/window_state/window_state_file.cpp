#include "window_state_file.h"

#include "core/json_file.h"

#include <QJsonDocument>

namespace framework {

LoadedWindowStates loadWindowStates(const QString& path) {
    LoadedWindowStates out;
    const JsonFileRead read = readJsonObjectFile(path);
    if (!read.error.isEmpty())
        out.problems << read.error;
    if (!read.content)
        return out;
    const QJsonObject& root = *read.content;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (const auto record = WindowStateRecord::fromJson(it.value()))
            out.states.insert(it.key(), *record);
        else
            out.problems
                << QStringLiteral("%1: malformed record for window \"%2\"").arg(path, it.key());
    }
    return out;
}

QByteArray windowStatesFile(const WindowStates& states) {
    QJsonObject root;
    for (auto it = states.begin(); it != states.end(); ++it)
        root.insert(it.key(), it.value().toJson());
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace framework
