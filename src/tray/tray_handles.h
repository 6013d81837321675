#pragma once

#include <QAction>
#include <QHash>
#include <QPointer>
#include <QString>

#include <mutex>

// The check items of the "Notifications on" submenu by monitor id, "auto" included. Guarded by
// a lock: the one pass that sets the marks holds it.
class MonitorItems {
public:
    explicit MonitorItems(QHash<QString, QPointer<QAction>> items)
        : items_(std::move(items)) {}

    // Checks the item whose key equals `id` exactly and unchecks every other one; an id of no
    // item leaves none checked.
    void checkOnly(const QString& id);

private:
    std::mutex mutex_;
    QHash<QString, QPointer<QAction>> items_;
};

// What the page's tray commands change, shared with the menu: a change here shows there.
struct TrayHandles {
    QPointer<QAction> pause_item;
    QPointer<QAction> sound_item;
    MonitorItems monitor_items;
};
