#pragma once

#include "tray_handles.h"
#include "tray_menu.h"

#include "monitors/monitor_options.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace framework {
class Application;
class ServiceContext;
} // namespace framework

// The program's tray icon with its menu and unread badge. The menu and the handles exist from
// setup on. The icon is made once a desktop panel shows status icons: Qt decides only once per
// process whether its tray icons speak to such a panel, so asking before one is there would rule
// out a panel that starts late. Without a panel the program runs without a tray.
class Tray : public QObject {
    Q_OBJECT
public:
    // The monitor items name `monitors` in this order.
    Tray(framework::ServiceContext& app, const QList<MonitorOption>& monitors, QObject* parent);
    ~Tray() override;

    TrayHandles& handles() { return handles_; }
    // Whether the icon is in a panel now, so that a hidden window can be brought back.
    bool shown() const { return icon_ && inPanel_; }
    // Picture and tooltip for the unread count; kept for an icon made later.
    void showBadge(quint32 unread);

private:
    Tray(framework::ServiceContext& app, TrayMenu menu, QObject* parent);
    void hostReady();
    void makeIcon();

    framework::ServiceContext& app_;
    std::unique_ptr<QMenu> menu_;
    TrayHandles handles_;
    QIcon picture_;
    QString tooltip_;
    std::unique_ptr<QSystemTrayIcon> icon_; // declared after the menu: destroyed before it
    bool inPanel_ = false;
};

// The application's tray, once setup has made it.
Tray* tray_of(framework::Application& app);
