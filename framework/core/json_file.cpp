#include "json_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace framework {

JsonFileRead readJsonObjectFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("%1 is not valid JSON (%2 at offset %3)")
                                  .arg(path, parse.errorString())
                                  .arg(parse.offset)};
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("%1 does not hold a JSON object").arg(path)};
    return {doc.object(), {}};
}

QString writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return {};
    return QStringLiteral("cannot save %1: %2").arg(path, file.errorString());
}

} // namespace framework
