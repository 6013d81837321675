#include "monitor_commands.h"

#include "monitors/screen_monitors.h"

#include <QJsonArray>

void list_monitors(framework::Application& app, const framework::Reply& reply) {
    if (!app.window(QStringLiteral("main")) && !app.window(QStringLiteral("toast")))
        return reply.fail(QStringLiteral("no window"));
    QJsonArray options;
    for (const MonitorOption& option : build_monitor_options(screen_monitors(), primary_monitor()))
        options << option.toJson();
    reply.ok(options);
}

void get_monitor_work_area(qint32 anchorX, qint32 anchorY, const framework::Reply& reply) {
    const std::optional<WorkArea> area = work_area_at(QPoint(anchorX, anchorY));
    if (!area)
        return reply.fail(QStringLiteral("MonitorFromPoint returned null"));
    reply.ok(area->toJson());
}
