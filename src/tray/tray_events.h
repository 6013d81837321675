#pragma once

#include <QString>
#include <QSystemTrayIcon>

namespace framework {
class ServiceContext;
}

// A click on the tray menu item `id`. The page hears it as a "tray:*" event in every window
// and answers through the tray commands; "Open Ombrix" raises the main window first, "Quit" ends
// the program with 0 and sends nothing. Other ids are ignored.
void on_tray_menu_event(framework::ServiceContext& app, const QString& id);

// A left click on the icon raises the main window; every other icon event is ignored.
void on_tray_icon_event(framework::ServiceContext& app, QSystemTrayIcon::ActivationReason reason);
