#include "notification_service.h"

#include "desktop_notifier.h"

#include "core/arg_reader.h"
#include "core/event_hub.h"
#include "core/paths.h"
#include "core/web_window.h"

#include <QDebug>
#include <QDir>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("notification:default")};
const QString kUnavailable = QStringLiteral("unavailable");
using Decision = NotificationPermission::Decision;
} // namespace

NotificationService::NotificationService(QDBusConnection bus)
    : notifier_(new DesktopNotifier(std::move(bus), this)) {}

QList<Command> NotificationService::commands() {
    using S = NotificationService;
    return {row(this, "is_permission_granted", kGrant, &S::answerGranted),
            row(this, "permission_state", kGrant, &S::answerState),
            row(this, "request_permission", kGrant, &S::requestPermission),
            row(this, "notify", kGrant, &S::notify)};
}

QString NotificationService::permissionFile() {
    return QDir(paths::configDir()).filePath(QStringLiteral(".notification-permission.json"));
}

QString NotificationService::stateChangedEvent() {
    return QStringLiteral("notification:state-changed");
}

void NotificationService::attach(ServiceContext& context) {
    permission_.emplace(permissionFile(), context.diskWriter());
    context.events().addHostOnly({stateChangedEvent()});
    connect(notifier_, &DesktopNotifier::daemonChanged, this, &NotificationService::announceState);
}

QString NotificationService::stateText(bool daemonPresent) const {
    if (permission_->decision() == Decision::Denied)
        return NotificationPermission::text(Decision::Denied);
    return daemonPresent ? NotificationPermission::text(Decision::Granted) : kUnavailable;
}

void NotificationService::announceState(bool daemonPresent) {
    context().emitAll(stateChangedEvent(), stateText(daemonPresent));
}

void NotificationService::answerState(const Invocation&, const Reply& reply) {
    notifier_->daemonPresent([this, reply](bool present, const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok(stateText(present));
    });
}

void NotificationService::answerGranted(const Invocation&, const Reply& reply) {
    if (permission_->decision() == Decision::Denied)
        return reply.ok(false);
    notifier_->daemonPresent([reply](bool present, const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok(present);
    });
}

void NotificationService::requestPermission(const Invocation& call, const Reply& reply) {
    const QString window = call.window;
    const Decision decided = permission_->decision();
    if (decided != Decision::Undecided)
        return reply.ok(NotificationPermission::text(decided));
    notifier_->daemonPresent([this, window, reply](bool present, const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        // Without a daemon nothing could be shown; nothing is recorded, so a later request asks.
        if (!present)
            return reply.ok(kUnavailable);
        askUser(window, reply);
    });
}

void NotificationService::askUser(const QString& window, const Reply& reply) {
    if (permission_->decision() != Decision::Undecided)
        return reply.ok(NotificationPermission::text(permission_->decision()));
    waitingForUser_.push_back(reply);
    if (waitingForUser_.size() > 1)
        return; // the question is already on screen
    prompt_(context().window(window), context().appContext().config.productName,
            [this](bool allowed) {
                const Decision decision = allowed ? Decision::Granted : Decision::Denied;
                permission_->record(decision);
                announceState(true); // the question was asked while a daemon was there
                const std::vector<Reply> waiting = std::move(waitingForUser_);
                waitingForUser_.clear();
                for (const Reply& r : waiting)
                    r.ok(NotificationPermission::text(decision));
            });
}

void NotificationService::notify(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto title = args.text(QStringLiteral("title"));
    const auto body = args.text(QStringLiteral("body"));
    if (args.refused(reply))
        return;
    if (permission_->decision() == Decision::Denied)
        return reply.fail(QStringLiteral("desktop notifications were refused by the user"));
    DesktopNotification notification;
    notification.summary = *title;
    notification.body = *body;
    notification.appName = context().appContext().config.productName;
    notifier_->notify(notification, [reply](const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok();
    });
}

} // namespace framework
