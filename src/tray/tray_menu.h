#pragma once

#include "monitors/monitor_options.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>

// The tray's context menu, built once. The monitor items are keyed by monitor id ("auto" for
// the automatic choice).
struct TrayMenu {
    std::unique_ptr<QMenu> menu;
    QPointer<QAction> pause_item;
    QPointer<QAction> sound_item;
    QHash<QString, QPointer<QAction>> monitor_items;
};

// Reports the id of every item the user clicks. A click never changes a check mark: the marks
// change only when the page answers with the monitor it chose.
using TrayClick = std::function<void(const QString& id)>;

// One check item per monitor, in the order given, after "Auto".
TrayMenu build_tray_menu(const QList<MonitorOption>& monitors, const TrayClick& click);

// The text of the pause item and of the sound item: what a click on them does.
QString pause_item_text(bool paused);
QString sound_item_text(bool enabled);
