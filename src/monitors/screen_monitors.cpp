#include "screen_monitors.h"

#include "core/screen_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

MonitorRecord monitor_of(const QScreen* screen) {
    const QRect g = framework::screens::physicalGeometry(screen);
    return {screen->name(), g.x(), g.y(), quint32(std::max(g.width(), 0)),
            quint32(std::max(g.height(), 0))};
}

QList<MonitorRecord> screen_monitors() {
    QList<MonitorRecord> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors << monitor_of(screen);
    return monitors;
}

std::optional<MonitorRecord> primary_monitor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::optional(monitor_of(screen)) : std::nullopt;
}

std::optional<WorkArea> work_area_at(const QPoint& anchor) {
    const QScreen* screen = framework::screens::screenAtPhysical(anchor);
    if (!screen)
        return std::nullopt;
    return work_area_of(framework::screens::physicalWorkArea(screen));
}
