/*
 * Builds the tray menu and hands back the items that change later. Each item's triggered signal is
 * bound to its id, and all of them report through the one click callback. The QMenu in the result
 * owns the actions, so the pause, sound and monitor pointers beside it are good only while that
 * menu lives.
 */
#include "tray_menu.h"

#include "tray_ids.h"

namespace {

QAction* addItem(QMenu& menu, const QString& id, const QString& text, const TrayClick& click) {
    QAction* item = menu.addAction(text);
    // The lambda keeps its own copies of id and click, so the caller's callback may be a
    // temporary, as it is in Tray's constructor.
    QObject::connect(item, &QAction::triggered, item, [id, click] { click(id); });
    return item;
}

QAction* addCheckItem(QMenu& menu, const QString& id, const QString& text, bool checked,
                      const TrayClick& click) {
    QAction* item = menu.addAction(text);
    item->setCheckable(true);
    item->setChecked(checked);
    // Qt flips the mark before it reports the click; put it back, the page's answer sets it.
    QObject::connect(item, &QAction::triggered, item, [item, id, click](bool flipped) {
        // `flipped` is the state after the click: an unchecked item arrives with true and is set
        // back to false. setChecked does not emit triggered, so this does not run again.
        item->setChecked(!flipped);
        click(id);
    });
    return item;
}

QString id(const char* literal) {
    return QString::fromLatin1(literal);
}

void addSnoozeMenu(QMenu& menu, const TrayClick& click) {
    QMenu* snooze = menu.addMenu(QStringLiteral("Snooze"));
    addItem(*snooze, id(tray_ids::kSnooze15m), QStringLiteral("15 minutes"), click);
    addItem(*snooze, id(tray_ids::kSnooze1h), QStringLiteral("1 hour"), click);
    addItem(*snooze, id(tray_ids::kSnooze4h), QStringLiteral("4 hours"), click);
    addItem(*snooze, id(tray_ids::kSnooze9am), QStringLiteral("Until 9 AM"), click);
    snooze->addSeparator();
    addItem(*snooze, id(tray_ids::kSnoozeClear), QStringLiteral("Clear snooze"), click);
}

// The map is keyed by the bare monitor id, which checkOnly compares, while the click reports the
// prefixed one: monitor "DP-1" has the key "DP-1" and reports "tray-monitor:DP-1".
QHash<QString, QPointer<QAction>> addMonitorMenu(QMenu& menu, const QList<MonitorOption>& monitors,
                                                 const TrayClick& click) {
    QMenu* choice = menu.addMenu(QStringLiteral("Notifications on"));
    QHash<QString, QPointer<QAction>> items;
    // "Auto" starts checked and the monitors unchecked, so exactly one mark shows until checkOnly
    // moves it.
    items.insert(id(tray_ids::kAutoMonitor),
                 addCheckItem(*choice, id(tray_ids::kMonitorAuto),
                              QStringLiteral("Auto (active window monitor)"), true, click));
    for (const MonitorOption& monitor : monitors)
        items.insert(monitor.id, addCheckItem(*choice, id(tray_ids::kMonitorPrefix) + monitor.id,
                                              monitor.label, false, click));
    return items;
}

} // namespace

TrayMenu build_tray_menu(const QList<MonitorOption>& monitors, const TrayClick& click) {
    TrayMenu out;
    out.menu = std::make_unique<QMenu>();
    QMenu& menu = *out.menu;
    addItem(menu, id(tray_ids::kOpen), QStringLiteral("Open Ombrix"), click);
    menu.addSeparator();
    // With false for both states the menu opens with "Pause notifications" and "Unmute
    // notification sounds".
    out.pause_item = addItem(menu, id(tray_ids::kTogglePause), pause_item_text(false), click);
    out.sound_item = addItem(menu, id(tray_ids::kToggleSound), sound_item_text(false), click);
    addSnoozeMenu(menu, click);
    out.monitor_items = addMonitorMenu(menu, monitors, click);
    menu.addSeparator();
    addItem(menu, id(tray_ids::kReconnect), QStringLiteral("Reconnect"), click);
    menu.addSeparator();
    addItem(menu, id(tray_ids::kQuit), QStringLiteral("Quit"), click);
    return out;
}

// The text names what a click will do, not the present state: paused gives "Resume notifications".
QString pause_item_text(bool paused) {
    return paused ? QStringLiteral("Resume notifications") : QStringLiteral("Pause notifications");
}

// Worded like the pause item: sounds that are on offer "Mute notification sounds".
QString sound_item_text(bool enabled) {
    return enabled ? QStringLiteral("Mute notification sounds")
                   : QStringLiteral("Unmute notification sounds");
}
