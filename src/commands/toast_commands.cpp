#include "toast_commands.h"

#include "toast_payload.h"

#include "core/web_window.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString kToast = QStringLiteral("toast");
const QString kShowEvent = QStringLiteral("toast:show");
// The page falls back to its own path on this answer.
const QString kNotReady = QStringLiteral("toast window not ready");

void showNow(framework::Application& app, const QJsonValue& payload,
             const framework::Reply& reply) {
    framework::WebWindow* toast = app.window(kToast);
    if (!toast)
        return reply.fail(QStringLiteral("toast window missing"));
    toast->show();
    toast->setAlwaysOnTop(true);
    app.emitTo(kToast, kShowEvent, payload);
    reply.ok();
}
} // namespace

void show_toast(framework::Application& app, const framework::ArgReader& args,
                const framework::Reply& reply) {
    show_toast_within(app, args, reply, kToastPageWait);
}

void show_toast_within(framework::Application& app, const framework::ArgReader& args,
                       const framework::Reply& reply, std::chrono::milliseconds pageWait) {
    const auto payload = ToastPayload::read(args, QStringLiteral("payload"));
    if (args.refused(reply))
        return;
    if (!app.window(kToast))
        return reply.fail(QStringLiteral("toast window missing"));
    const QJsonValue json = payload->toJson();
    if (app.events().listens(kToast, kShowEvent))
        return showNow(app, json, reply);
    // An event nobody listens to is dropped. A page still starting listens soon; one that does
    // not in time is reported, so that the page falls back to its own path. After that, toasts
    // fail at once until it listens: a catch-up's toasts, one after another, would each wait.
    if (app.events().missed(kToast, kShowEvent))
        return reply.fail(kNotReady);
    auto* timeout = new QTimer(&app);
    timeout->setSingleShot(true);
    const QPointer<QTimer> pending(timeout);
    const quint64 key =
        app.events().whenListening(kToast, kShowEvent, [&app, json, reply, pending] {
            if (pending) {
                pending->stop();
                pending->deleteLater();
            }
            showNow(app, json, reply);
        });
    QObject::connect(timeout, &QTimer::timeout, &app, [&app, key, reply, timeout] {
        app.events().stopWaiting(key);
        app.events().noteMissed(kToast, kShowEvent);
        timeout->deleteLater();
        reply.fail(kNotReady);
    });
    timeout->start(pageWait);
}

void dismiss_toast(framework::Application& app, const framework::ArgReader&,
                   const framework::Reply& reply) {
    if (framework::WebWindow* toast = app.window(kToast))
        toast->hide();
    reply.ok();
}
