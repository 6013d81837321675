/*
 * Reads a store file into a JSON object and writes one back whole. Reading has three outcomes: an
 * object, neither object nor error when the file is missing, or an error text. Callers must look
 * at the error first, since the content is empty in the last two cases alike.
 */
#include "store_file.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace framework::store {

FileRead readStoreFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QStringLiteral("cannot read the store file %1: %2").arg(path, file.errorString())};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return {std::nullopt,
                QStringLiteral("the store file %1 is not valid JSON (%2 at offset %3); it was "
                               "left untouched")
                    .arg(path, parse.errorString())
                    .arg(parse.offset)};
    if (!doc.isObject())
        return {std::nullopt,
                QStringLiteral("the store file %1 does not hold a JSON object; it was left "
                               "untouched")
                    .arg(path)};
    return {doc.object(), {}};
}

QString writeStoreFile(const QString& path, const QJsonObject& content) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The result needs no check here: QSaveFile remembers a failed write, and commit then
        // returns false and leaves the old file in place.
        file.write(QJsonDocument(content).toJson(QJsonDocument::Indented));
        if (file.commit())
            return {};
    }
    return QStringLiteral("cannot save the store file %1: %2").arg(path, file.errorString());
}

} // namespace framework::store
