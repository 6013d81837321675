/*
 * Turns clicks on the tray menu and icon into window, exit and page actions. on_tray_menu_event
 * tries the ids with special handling first, then the monitor prefix, then the kPlainEvents table,
 * and returns at the first match. The marks and texts of the items are not touched here: the page
 * is told and decides.
 */
#include "tray_events.h"

#include "tray_ids.h"

#include "commands/window_control.h"

#include "core/service_context.h"

#include <QJsonValue>

namespace {

struct PlainEvent {
    const char* id;
    const char* event;
};

// The items whose click the page hears with a null payload.
constexpr PlainEvent kPlainEvents[] = {
    {tray_ids::kTogglePause, "tray:toggle-pause"}, {tray_ids::kToggleSound, "tray:toggle-sound"},
    {tray_ids::kSnooze15m, "tray:snooze:15m"},     {tray_ids::kSnooze1h, "tray:snooze:1h"},
    {tray_ids::kSnooze4h, "tray:snooze:4h"},       {tray_ids::kSnooze9am, "tray:snooze:9am"},
    {tray_ids::kSnoozeClear, "tray:clear-snooze"}, {tray_ids::kReconnect, "tray:reconnect"},
};

const QString kSetToastMonitor = QStringLiteral("tray:set-toast-monitor");

} // namespace

void on_tray_menu_event(framework::ServiceContext& app, const QString& id) {
    if (id == QLatin1String(tray_ids::kOpen)) {
        show_main_window(app);
        app.emitAll(QStringLiteral("tray:open"), QJsonValue::Null);
        return;
    }
    if (id == QLatin1String(tray_ids::kQuit))
        return app.exit(0);
    // "Auto" shares its event with the monitors and sends "auto" as payload. Its id has a hyphen
    // where kMonitorPrefix has a colon, so the prefix test below would not catch it.
    if (id == QLatin1String(tray_ids::kMonitorAuto))
        return app.emitAll(kSetToastMonitor, QString::fromLatin1(tray_ids::kAutoMonitor));
    // The rest of the id is the monitor's id as it is, whatever it holds.
    const QLatin1String monitorPrefix(tray_ids::kMonitorPrefix);
    // For example, "tray-monitor:DP-1" sends "DP-1".
    if (id.startsWith(monitorPrefix))
        return app.emitAll(kSetToastMonitor, id.sliced(monitorPrefix.size()));
    for (const PlainEvent& plain : kPlainEvents)
        if (id == QLatin1String(plain.id))
            return app.emitAll(QString::fromLatin1(plain.event), QJsonValue::Null);
}

void on_tray_icon_event(framework::ServiceContext& app, QSystemTrayIcon::ActivationReason reason) {
    // A right click needs nothing here: Qt opens the menu given to setContextMenu.
    if (reason == QSystemTrayIcon::Trigger)
        show_main_window(app);
}
