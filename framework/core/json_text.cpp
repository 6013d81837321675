#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace framework {

QString toJsonText(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("null");
    // QJsonDocument only writes arrays and objects: wrap, then strip the brackets.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace framework
