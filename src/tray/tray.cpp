/*
 * Joins the tray menu, the icon and the watch for a panel. The menu exists from construction and
 * its clicks go to on_tray_menu_event; the icon is made at the first hostReady and then kept.
 * Badge changes before that wait in picture_ and tooltip_, which makeIcon reads.
 */
#include "tray.h"

#include "tray_badge.h"
#include "tray_events.h"
#include "tray_host_watch.h"

#include "core/application.h"

#include <QPixmap>

Tray::Tray(framework::ServiceContext& app, const QList<MonitorOption>& monitors, QObject* parent)
    : Tray(app,
           build_tray_menu(monitors, [&app](const QString& id) { on_tray_menu_event(app, id); }),
           parent) {}

// Moving menu.menu hands over the QMenu without moving its actions, so the item pointers taken
// from the same struct stay good.
Tray::Tray(framework::ServiceContext& app, TrayMenu menu, QObject* parent)
    : QObject(parent)
    , app_(app)
    , menu_(std::move(menu.menu))
    , handles_{menu.pause_item, menu.sound_item, MonitorItems(std::move(menu.monitor_items))}
    , picture_(QPixmap::fromImage(app.appContext().defaultWindowIcon))
    , tooltip_(tray_tooltip(0)) {
    auto* watch = new TrayHostWatch(this);
    // The watch asks asynchronously, so connecting after its construction misses no answer.
    connect(watch, &TrayHostWatch::hostReady, this, &Tray::hostReady);
    connect(watch, &TrayHostWatch::hostGone, this, [this] { inPanel_ = false; });
}

Tray::~Tray() = default;

void Tray::showBadge(quint32 unread) {
    // A picture that cannot be decoded leaves the last one in place; the tooltip still follows the
    // count.
    if (const std::optional<QImage> picture = tray_picture(unread))
        picture_ = QIcon(QPixmap::fromImage(*picture));
    tooltip_ = tray_tooltip(unread);
    if (icon_) {
        icon_->setIcon(picture_);
        icon_->setToolTip(tooltip_);
    }
}

// Runs at each positive answer, so the icon is made once but inPanel_ is refreshed every time.
void Tray::hostReady() {
    if (!icon_)
        makeIcon();
    inPanel_ = QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::makeIcon() {
    icon_ = std::make_unique<QSystemTrayIcon>(picture_);
    icon_->setToolTip(tooltip_);
    // The icon does not take ownership of the menu; menu_ keeps it.
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { on_tray_icon_event(app_, reason); });
    icon_->show();
}

// Searches direct children by type, so the tray needs the application as its parent; null when
// there is none.
Tray* tray_of(framework::Application& app) {
    return app.findChild<Tray*>(QString(), Qt::FindDirectChildrenOnly);
}
