#include "window_control.h"

#include "core/application.h"
#include "core/web_window.h"

#include <QEvent>

void show_main_window(framework::Application& app) {
    framework::WebWindow* main = app.window(QStringLiteral("main"));
    if (!main)
        return;
    main->show();
    main->unminimize();
    main->focusWindow();
}

void on_second_instance(framework::Application& app, const QStringList& args,
                        const QString& workingDirectory) {
    Q_UNUSED(args);
    Q_UNUSED(workingDirectory);
    show_main_window(app);
}

void on_main_window_event(framework::WebWindow& window, QEvent* event) {
    if (event->type() != QEvent::Close)
        return;
    event->ignore();
    window.hide();
}
