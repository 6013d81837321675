#pragma once

#include <QString>
#include <QStringList>

class QEvent;

namespace framework {
class ServiceContext;
class WebWindow;
} // namespace framework

// Shows, restores and focuses the main window if it exists. Nothing of it can fail the caller.
void show_main_window(framework::ServiceContext& app);

// A second start of the program raises the running one; its arguments are not used.
void on_second_instance(framework::ServiceContext& app, const QStringList& args,
                        const QString& workingDirectory);

// The main window's close button hides it while the tray icon is shown, the way back to it; with
// no tray it minimises it, so the running program always keeps a window to return to.
void on_main_window_event(framework::WebWindow& window, QEvent* event, bool trayShown);
