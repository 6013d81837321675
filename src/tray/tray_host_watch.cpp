/*
 * Follows the StatusNotifierWatcher on the session bus and turns its state into signals. The
 * question in ask() goes out at construction, whenever the watcher's name appears and whenever a
 * host registers; a true answer emits hostReady, and the loss of the name emits hostGone. Answers
 * arrive through the event loop, so nothing blocks on the bus.
 */
#include "tray_host_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

TrayHostWatch::TrayHostWatch(QObject* parent)
    : QObject(parent)
    , bus_(QDBusConnection::sessionBus()) {
    // Without a session bus nothing is watched and neither signal is ever emitted.
    if (!bus_.isConnected())
        return;
    auto* names = new QDBusServiceWatcher(kWatcher, bus_,
                                          QDBusServiceWatcher::WatchForRegistration |
                                              QDBusServiceWatcher::WatchForUnregistration,
                                          this);
    connect(names, &QDBusServiceWatcher::serviceRegistered, this, &TrayHostWatch::ask);
    connect(names, &QDBusServiceWatcher::serviceUnregistered, this, &TrayHostWatch::hostGone);
    // This overload finds the slot by its name at run time, so ask() must stay declared as a slot.
    bus_.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"),
                 this, SLOT(ask()));
    // Asked only after the subscriptions are in place, so a host that registers in between is
    // still noticed.
    ask();
}

void TrayHostWatch::ask() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                // Each question has its own call watcher; it is deleted later because its signal
                // is still being delivered.
                call->deleteLater();
                // No watcher yet answers an error: it is asked again when its name appears.
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // A watcher without a host answers false, and StatusNotifierHostRegistered brings
                // the next question.
                if (reply.isValid() && reply.value().variant().toBool())
                    emit hostReady();
            });
}
