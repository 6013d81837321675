#pragma once

#include "core/service.h"
#include "notification_permission.h"
#include "permission_prompt.h"

#include <QDBusConnection>

#include <optional>
#include <vector>

namespace framework {

class DesktopNotifier;

// Desktop notifications for pages: the permission state, the request, and plain notifications
// (title and body) through the desktop's notification daemon. Notifications may be shown while a
// daemon owns the bus name and the user has not refused them. Every page that listens to
// `stateChangedEvent` hears the new state when a daemon comes or goes or the user answers.
class NotificationService : public Service {
    Q_OBJECT
public:
    explicit NotificationService(QDBusConnection bus = QDBusConnection::sessionBus());

    QString name() const override { return QStringLiteral("notification"); }
    QList<Command> commands() override;

    // The daemon client, shared with the program's own notification commands.
    DesktopNotifier& notifier() const { return *notifier_; }
    void setPrompt(PermissionPrompt prompt) { prompt_ = std::move(prompt); }

    static QString permissionFile();
    // "notification:state-changed"; its payload is the state text of `permission_state`.
    static QString stateChangedEvent();

protected:
    void attach(ServiceContext& context) override;

private:
    void answerGranted(const Invocation& call, const Reply& reply);
    void answerState(const Invocation& call, const Reply& reply);
    // "denied" (the user refused), "unavailable" (no daemon) or "granted".
    QString stateText(bool daemonPresent) const;
    void announceState(bool daemonPresent);
    void requestPermission(const Invocation& call, const Reply& reply);
    void askUser(const QString& window, const Reply& reply);
    void notify(const Invocation& call, const Reply& reply);

    DesktopNotifier* notifier_;
    std::optional<NotificationPermission> permission_;
    PermissionPrompt prompt_ = askNotificationPermission;
    std::vector<Reply> waitingForUser_;
};

} // namespace framework
