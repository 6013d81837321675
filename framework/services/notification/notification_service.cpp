#include "notification_service.h"
#include "core/errors.h"

#include "core/application.h"
#include "core/arg_reader.h"
#include "core/paths.h"
#include "core/web_window.h"
#include "desktop_notifier.h"

#include <QDebug>
#include <QDir>

namespace framework {

namespace {
const QString kIsGranted = QStringLiteral("notification|is_permission_granted");
const QString kRequest = QStringLiteral("notification|request_permission");
const QString kNotify = QStringLiteral("notification|notify");
using Decision = NotificationPermission::Decision;
} // namespace

NotificationService::NotificationService(QDBusConnection bus)
    : notifier_(new DesktopNotifier(std::move(bus), this)) {}

QList<Permission> NotificationService::permissions() const {
    return {{QStringLiteral("notification:default"), {kIsGranted, kRequest, kNotify}}};
}

QString NotificationService::permissionFile() {
    return QDir(paths::configDir()).filePath(QStringLiteral(".notification-permission.json"));
}

void NotificationService::attach(Application& app) {
    app_ = &app;
    permission_.emplace(permissionFile());
}

void NotificationService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == kIsGranted)
        return answerGranted(reply);
    if (inv.command == kRequest)
        return requestPermission(inv.window, reply);
    if (inv.command == kNotify)
        return notify(inv, reply);
    reply.fail(commandNotFound(inv.command));
}

void NotificationService::answerGranted(const Reply& reply) {
    if (permission_->decision() == Decision::Denied)
        return reply.ok(false);
    notifier_->daemonPresent([reply](bool present, const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok(present);
    });
}

void NotificationService::requestPermission(const QString& window, const Reply& reply) {
    const Decision decided = permission_->decision();
    if (decided != Decision::Undecided)
        return reply.ok(NotificationPermission::text(decided));
    notifier_->daemonPresent([this, window, reply](bool present, const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        // Without a daemon nothing could be shown; nothing is recorded, so a later request asks.
        if (!present)
            return reply.ok(NotificationPermission::text(Decision::Denied));
        askUser(window, reply);
    });
}

void NotificationService::askUser(const QString& window, const Reply& reply) {
    if (permission_->decision() != Decision::Undecided)
        return reply.ok(NotificationPermission::text(permission_->decision()));
    waitingForUser_.push_back(reply);
    if (waitingForUser_.size() > 1)
        return; // the question is already on screen
    prompt_(app_->window(window), app_->context().config.productName, [this](bool allowed) {
        const Decision decision = allowed ? Decision::Granted : Decision::Denied;
        const QString error = permission_->record(decision);
        if (!error.isEmpty())
            qWarning().noquote() << "notification permission not saved:" << error;
        const std::vector<Reply> waiting = std::move(waitingForUser_);
        waitingForUser_.clear();
        for (const Reply& r : waiting)
            r.ok(NotificationPermission::text(decision));
    });
}

void NotificationService::notify(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    DesktopNotification notification;
    notification.summary = args.text(QStringLiteral("title"));
    notification.body = args.text(QStringLiteral("body"));
    if (permission_->decision() == Decision::Denied)
        return reply.fail(QStringLiteral("desktop notifications were refused by the user"));
    notification.appName = app_->context().config.productName;
    notifier_->notify(notification, [reply](const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok();
    });
}

} // namespace framework
