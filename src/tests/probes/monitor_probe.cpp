// Reports, as JSON on stdout, what the monitor queries and the window placement make of the
// screens of the platform it is started on (for the tests: offscreen with a screen file).
// argv[1]: {"anchors": [[x, y], ...], "windows": [[x, y, width, height], ...]}, physical pixels.
#include "monitors/screen_monitors.h"

#include "core/screen_geometry.h"
#include "core/window_service.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

QJsonArray rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

QJsonObject screenReport(const QScreen* screen) {
    namespace screens = framework::screens;
    return {{"name", screen->name()},
            {"scale", screen->devicePixelRatio()},
            {"logical", rect(screen->geometry())},
            {"physical", rect(screens::physicalGeometry(screen))},
            {"workArea", rect(screens::physicalWorkArea(screen))},
            {"monitorInfo", framework::WindowService::monitorInfo(screen)}};
}

QJsonObject anchorReport(const QJsonArray& anchor) {
    const QPoint point(anchor[0].toInt(), anchor[1].toInt());
    const QScreen* screen = framework::screens::screenAtPhysical(point);
    const std::optional<WorkArea> area = work_area_at(point);
    return {{"screen", screen ? QJsonValue(screen->name()) : QJsonValue()},
            {"workArea", area ? QJsonValue(area->toJson()) : QJsonValue()}};
}

// Places a real window where the page would ask, and reads back where Qt put it.
QJsonObject windowReport(const QJsonArray& target) {
    const QRect physical(target[0].toInt(), target[1].toInt(), target[2].toInt(),
                         target[3].toInt());
    QWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.create();
    const QRect logical = framework::screens::logicalWindowRect(physical);
    window.setGeometry(logical);
    const QScreen* screen = window.screen();
    return {{"logical", rect(logical)},
            {"screen", screen->name()},
            {"physical", rect(framework::screens::physicalFromLogical(
                             window.geometry(), framework::screens::scaleOf(screen)))}};
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QJsonObject request = QJsonDocument::fromJson(argv[1]).object();
    QJsonArray screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screenReport(screen);
    QJsonArray options;
    for (const MonitorOption& option : build_monitor_options(screen_monitors(), primary_monitor()))
        options << option.toJson();
    QJsonArray anchors;
    for (const QJsonValue& anchor : request["anchors"].toArray())
        anchors << anchorReport(anchor.toArray());
    QJsonArray windows;
    for (const QJsonValue& target : request["windows"].toArray())
        windows << windowReport(target.toArray());
    const QJsonObject report{
        {"screens", screens}, {"options", options}, {"anchors", anchors}, {"windows", windows}};
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
