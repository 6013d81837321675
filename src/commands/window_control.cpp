#include "window_control.h"

#include "core/service_context.h"
#include "core/web_window.h"

#include <QEvent>

void show_main_window(framework::ServiceContext& app) {
    framework::WebWindow* main = app.window(QStringLiteral("main"));
    if (!main)
        return;
    main->show();
    main->unminimize();
    main->focusWindow();
}

void on_second_instance(framework::ServiceContext& app, const QStringList& args,
                        const QString& workingDirectory) {
    Q_UNUSED(args);
    Q_UNUSED(workingDirectory);
    show_main_window(app);
}

void on_main_window_event(framework::WebWindow& window, QEvent* event, bool trayShown) {
    if (event->type() != QEvent::Close)
        return;
    event->ignore();
    if (trayShown)
        window.hide();
    else
        window.showMinimized();
}
