#include "setup.h"

#include "commands/window_control.h"

#include "core/web_window.h"

#include <QCloseEvent>

QString setup_app(framework::Application& app) {
    if (framework::WebWindow* main = app.window(QStringLiteral("main")))
        QObject::connect(main, &framework::WebWindow::closeRequested, main,
                         [main](QCloseEvent* event) { on_main_window_event(*main, event); });
    return {};
}
