#include "notification_commands.h"

#include "services/notification/desktop_notifier.h"
#include "services/notification/notification_service.h"

uchar urgency_of(qint32 priority) {
    if (priority >= 9)
        return 2;
    if (priority >= 4)
        return 1;
    return 0;
}

void send_priority_notification(framework::Application& app, const framework::ArgReader& args,
                                const framework::Reply& reply) {
    const auto title = args.text(QStringLiteral("title"));
    const auto body = args.text(QStringLiteral("body"));
    const auto priority = args.i32(QStringLiteral("priority"));
    if (args.refused(reply))
        return;
    framework::DesktopNotification notification;
    notification.summary = *title;
    notification.body = *body;
    notification.urgency = urgency_of(*priority);
    notification.appName = QStringLiteral("Ombrix");
    const auto* service =
        qobject_cast<framework::NotificationService*>(app.service(QStringLiteral("notification")));
    if (!service)
        return reply.fail(QStringLiteral("notification service missing"));
    service->notifier().notify(notification, [reply](const QString& error) {
        if (!error.isEmpty())
            return reply.fail(error);
        reply.ok();
    });
}
