#include "command_dispatcher.h"

#include "app_commands.h"
#include "image_commands.h"
#include "monitor_commands.h"
#include "notification_commands.h"
#include "toast_commands.h"
#include "tray_commands.h"

#include "core/arg_reader.h"

namespace {

using Body = void (*)(framework::Application&, const framework::ArgReader&,
                      const framework::Reply&);

framework::Command own(framework::Application& app, const char* name, Body body) {
    return framework::Command{
        QString::fromLatin1(name),
        {},
        {},
        [&app, body](const framework::Invocation& call, const framework::Reply& reply) {
            body(app, framework::ArgReader(call), reply);
        }};
}

using ImageCommand = void (*)(framework::Application&, const QString&,
                              const std::optional<QString>&, const framework::Reply&);

// The image cache answers later, from its worker.
template <ImageCommand command>
void fromImageCache(framework::Application& app, const framework::ArgReader& args,
                    const framework::Reply& reply) {
    const auto url = args.text(QStringLiteral("url"));
    const auto trustedHost = args.nullableText(QStringLiteral("trustedHost"));
    if (!args.refused(reply))
        command(app, *url, *trustedHost, reply);
}

void listMonitors(framework::Application& app, const framework::ArgReader&,
                  const framework::Reply& reply) {
    list_monitors(app, reply);
}

void monitorWorkArea(framework::Application&, const framework::ArgReader& args,
                     const framework::Reply& reply) {
    const auto x = args.i32(QStringLiteral("anchorX"));
    const auto y = args.i32(QStringLiteral("anchorY"));
    if (!args.refused(reply))
        get_monitor_work_area(*x, *y, reply);
}

} // namespace

QList<framework::Command> command_dispatcher(framework::Application& app) {
    return {
        own(app, "quit_app", quit_app),
        own(app, "show_toast", show_toast),
        own(app, "dismiss_toast", dismiss_toast),
        own(app, "open_main_with_message", open_main_with_message),
        own(app, "send_priority_notification", send_priority_notification),
        own(app, "list_monitors", listMonitors),
        own(app, "get_monitor_work_area", monitorWorkArea),
        own(app, "update_tray_badge", update_tray_badge),
        own(app, "set_tray_pause_label", set_tray_pause_label),
        own(app, "set_tray_sound_label", set_tray_sound_label),
        own(app, "set_tray_toast_monitor", set_tray_toast_monitor),
        own(app, "get_cached_icon", fromImageCache<get_cached_icon>),
        own(app, "get_cached_media", fromImageCache<get_cached_media>),
    };
}
