#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace framework {

// One notification as the freedesktop notification daemon takes it.
struct DesktopNotification {
    QString appName;
    QString summary;
    QString body;
    std::optional<uchar> urgency; // 0 low, 1 normal, 2 critical; none leaves the daemon's default
};

// Client of org.freedesktop.Notifications. Every call is asynchronous: the GUI thread never
// waits for the bus. Answers come back on the thread that owns this object.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // Empty on success, else the bus's error text.
    using Done = std::function<void(const QString& error)>;
    using Presence = std::function<void(bool present, const QString& error)>;

    DesktopNotifier(QDBusConnection bus, QObject* parent);

    void notify(const DesktopNotification& notification, Done done);
    // Whether a notification daemon currently owns the bus name.
    void daemonPresent(Presence answer);

    // The body may carry markup on daemons that render it; a text from elsewhere must not.
    static QString escapeMarkup(const QString& text);

signals:
    // A daemon took the bus name, or the one that held it went away.
    void daemonChanged(bool present);

private:
    void withCapabilities(Done then);
    void send(const DesktopNotification& notification, const Done& done);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    std::optional<QStringList> capabilities_; // asked once per daemon, then kept
    std::vector<Done> waitingForCapabilities_;
};

} // namespace framework
