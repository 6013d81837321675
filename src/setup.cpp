#include "setup.h"

#include "commands/signal_quit.h"
#include "commands/window_control.h"
#include "monitors/screen_monitors.h"
#include "tray/tray.h"

#include "core/web_window.h"

#include <QCloseEvent>
#include <QPointer>

QString setup_app(framework::Application& app) {
    framework::WebWindow* main = app.window(QStringLiteral("main"));
    // The monitors as list_monitors names them, so a choice in the tray and one in the settings
    // are the same id.
    const QList<MonitorOption> monitors =
        main ? build_monitor_options(screen_monitors(), primary_monitor()) : QList<MonitorOption>{};
    const QPointer<Tray> tray = new Tray(app, monitors, &app);
    quit_on_signals(app);
    if (main)
        QObject::connect(main, &framework::WebWindow::closeRequested, main,
                         [main, tray](QCloseEvent* event) {
                             on_main_window_event(*main, event, tray && tray->shown());
                         });
    return {};
}
