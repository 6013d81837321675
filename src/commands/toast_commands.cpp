#include "toast_commands.h"

#include "toast_payload.h"

#include "core/web_window.h"

namespace {
const QString kToast = QStringLiteral("toast");
const QString kShowEvent = QStringLiteral("toast:show");
} // namespace

void show_toast(framework::Application& app, const framework::ArgReader& args,
                const framework::Reply& reply) {
    const auto payload = ToastPayload::read(args, QStringLiteral("payload"));
    if (args.refused(reply))
        return;
    framework::WebWindow* toast = app.window(kToast);
    if (!toast)
        return reply.fail(QStringLiteral("toast window missing"));
    // An event nobody listens to is dropped; saying so lets the page fall back to its own path.
    if (!app.events().listens(kToast, kShowEvent))
        return reply.fail(QStringLiteral("toast window not ready"));
    toast->show();
    toast->setAlwaysOnTop(true);
    app.emitTo(kToast, kShowEvent, payload->toJson());
    reply.ok();
}

void dismiss_toast(framework::Application& app, const framework::ArgReader&,
                   const framework::Reply& reply) {
    if (framework::WebWindow* toast = app.window(kToast))
        toast->hide();
    reply.ok();
}
