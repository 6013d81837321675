#include "notification_permission.h"

#include "core/json_file.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace framework {

namespace {
const QString kKey = QStringLiteral("permission");
}

NotificationPermission::NotificationPermission(QString file, DiskWriter& writer)
    : file_(std::move(file))
    , writer_(writer) {
    const QString stored =
        readJsonObjectFile(file_).content.value_or(QJsonObject()).value(kKey).toString();
    if (stored == text(Decision::Granted))
        decision_ = Decision::Granted;
    else if (stored == text(Decision::Denied))
        decision_ = Decision::Denied;
}

void NotificationPermission::record(Decision decision) {
    decision_ = decision;
    writer_.write(file_,
                  QJsonDocument(QJsonObject{{kKey, text(decision)}}).toJson(QJsonDocument::Compact),
                  [](const QString& error) {
                      if (!error.isEmpty())
                          qWarning().noquote() << "notification permission not saved:" << error;
                  });
}

QString NotificationPermission::text(Decision decision) {
    switch (decision) {
    case Decision::Granted:
        return QStringLiteral("granted");
    case Decision::Denied:
        return QStringLiteral("denied");
    case Decision::Undecided:
        break;
    }
    return QStringLiteral("default");
}

} // namespace framework
