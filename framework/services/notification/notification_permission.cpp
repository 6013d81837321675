#include "notification_permission.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace framework {

namespace {
const QString kKey = QStringLiteral("permission");
}

NotificationPermission::NotificationPermission(QString file)
    : file_(std::move(file)) {
    QFile in(file_);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QString stored = QJsonDocument::fromJson(in.readAll()).object().value(kKey).toString();
    if (stored == text(Decision::Granted))
        decision_ = Decision::Granted;
    else if (stored == text(Decision::Denied))
        decision_ = Decision::Denied;
}

QString NotificationPermission::record(Decision decision) {
    decision_ = decision;
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    out.write(QJsonDocument(QJsonObject{{kKey, text(decision)}}).toJson(QJsonDocument::Compact));
    if (!out.commit())
        return out.errorString();
    return {};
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
