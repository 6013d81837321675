#include "desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace framework {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QString errorText(const QDBusError& error) {
    if (!error.message().isEmpty())
        return error.message();
    if (!error.name().isEmpty())
        return error.name();
    return QStringLiteral("the notification daemon did not answer");
}

// Runs `finished` with the reply once the call completes; the watcher goes with it.
template <class Reply, class Finished>
void whenDone(QObject* owner, const QDBusPendingCall& call, Finished finished) {
    auto* watcher = new QDBusPendingCallWatcher(call, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                     [finished](QDBusPendingCallWatcher* w) {
                         finished(Reply(*w));
                         w->deleteLater();
                     });
}
} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , watcher_(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Another daemon may render markup differently: its capabilities are asked anew.
                capabilities_.reset();
                emit daemonChanged(!newOwner.isEmpty());
            });
}

QString DesktopNotifier::escapeMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

void DesktopNotifier::withCapabilities(Done then) {
    if (capabilities_)
        return then({});
    waitingForCapabilities_.push_back(std::move(then));
    if (waitingForCapabilities_.size() > 1)
        return; // already asked
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    whenDone<QDBusPendingReply<QStringList>>(
        this, bus_.asyncCall(ask), [this](const QDBusPendingReply<QStringList>& reply) {
            const QString error = reply.isError() ? errorText(reply.error()) : QString();
            if (error.isEmpty())
                capabilities_ = reply.value();
            const std::vector<Done> waiting = std::move(waitingForCapabilities_);
            waitingForCapabilities_.clear();
            for (const Done& done : waiting)
                done(error);
        });
}

void DesktopNotifier::notify(const DesktopNotification& notification, Done done) {
    withCapabilities([this, notification, done](const QString& error) {
        if (!error.isEmpty())
            return done(error);
        send(notification, done);
    });
}

void DesktopNotifier::send(const DesktopNotification& notification, const Done& done) {
    const bool markup = capabilities_->contains(QStringLiteral("body-markup"));
    QVariantMap hints;
    // The desktop attributes the notification to the program's desktop entry and shows the icon
    // installed under the same name; a program run from its build folder has neither.
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    if (notification.urgency)
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(*notification.urgency));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << notification.appName << uint(0) << entry << notification.summary
         << (markup ? escapeMarkup(notification.body) : notification.body) << QStringList() << hints
         << int(-1);
    whenDone<QDBusPendingReply<uint>>(
        this, bus_.asyncCall(call), [done](const QDBusPendingReply<uint>& reply) {
            done(reply.isError() ? errorText(reply.error()) : QString());
        });
}

void DesktopNotifier::daemonPresent(Presence answer) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    whenDone<QDBusPendingReply<bool>>(this, bus_.asyncCall(ask),
                                      [answer](const QDBusPendingReply<bool>& reply) {
                                          if (reply.isError())
                                              return answer(false, errorText(reply.error()));
                                          answer(reply.value(), {});
                                      });
}

} // namespace framework
