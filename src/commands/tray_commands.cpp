#include "tray_commands.h"

#include "tray/tray.h"
#include "tray/tray_menu.h"

namespace {

// The menu's items belong to the tray that setup makes.
Tray* setUpTray(framework::Application& app, const framework::Reply& reply) {
    Tray* tray = tray_of(app);
    if (!tray)
        reply.fail(QStringLiteral("the tray is not set up"));
    return tray;
}

} // namespace

void update_tray_badge(framework::Application& app, const framework::ArgReader& args,
                       const framework::Reply& reply) {
    const auto count = args.u32(QStringLiteral("count"));
    if (args.refused(reply))
        return;
    if (Tray* tray = tray_of(app))
        tray->showBadge(*count);
    reply.ok();
}

void set_tray_pause_label(framework::Application& app, const framework::ArgReader& args,
                          const framework::Reply& reply) {
    const auto paused = args.boolean(QStringLiteral("paused"));
    if (args.refused(reply))
        return;
    if (Tray* tray = setUpTray(app, reply)) {
        tray->handles().pause_item->setText(pause_item_text(*paused));
        reply.ok();
    }
}

void set_tray_sound_label(framework::Application& app, const framework::ArgReader& args,
                          const framework::Reply& reply) {
    const auto enabled = args.boolean(QStringLiteral("enabled"));
    if (args.refused(reply))
        return;
    if (Tray* tray = setUpTray(app, reply)) {
        tray->handles().sound_item->setText(sound_item_text(*enabled));
        reply.ok();
    }
}

void set_tray_toast_monitor(framework::Application& app, const framework::ArgReader& args,
                            const framework::Reply& reply) {
    const auto id = args.text(QStringLiteral("id"));
    if (args.refused(reply))
        return;
    if (Tray* tray = setUpTray(app, reply)) {
        tray->handles().monitor_items.checkOnly(*id);
        reply.ok();
    }
}
