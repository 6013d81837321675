#include "app_commands.h"

#include "window_control.h"

#include "core/web_window.h"

void open_main_with_message(framework::Application& app, const framework::ArgReader& args,
                            const framework::Reply& reply) {
    const auto messageId = args.i64(QStringLiteral("messageId"));
    if (args.refused(reply))
        return;
    show_main_window(app);
    app.emitTo(QStringLiteral("main"), QStringLiteral("main:select-message"), *messageId);
    if (framework::WebWindow* toast = app.window(QStringLiteral("toast")))
        toast->hide();
    reply.ok();
}

void quit_app(framework::Application& app, const framework::ArgReader&,
              const framework::Reply& reply) {
    app.exit(0);
    reply.ok();
}
