#include "monitor_options.h"

#include <algorithm>
#include <numeric>

namespace {

const QString kDash = QStringLiteral(" \u2014 ");

bool samePosition(const MonitorRecord& a, const MonitorRecord& b) {
    return a.x == b.x && a.y == b.y;
}

bool isPrimary(const MonitorRecord& monitor, const std::optional<MonitorRecord>& primary) {
    return primary && samePosition(*primary, monitor);
}

QString placeWord(const QList<MonitorRecord>& monitors, qsizetype index) {
    const QList<qsizetype> order = sort_monitor_indices(monitors);
    const qsizetype place = order.indexOf(index);
    if (place == 0)
        return QStringLiteral("Left");
    if (place == order.size() - 1)
        return QStringLiteral("Right");
    return QStringLiteral("Center");
}

} // namespace

QJsonObject MonitorOption::toJson() const {
    return {{"id", id},
            {"label", label},
            {"primary", primary},
            {"width", qint64(width)},
            {"height", qint64(height)}};
}

QJsonObject WorkArea::toJson() const {
    return {{"x", x}, {"y", y}, {"width", qint64(width)}, {"height", qint64(height)}};
}

QString monitor_key(const MonitorRecord& monitor) {
    if (!monitor.name.isEmpty())
        return monitor.name;
    return QStringLiteral("%1,%2").arg(monitor.x).arg(monitor.y);
}

QList<qsizetype> sort_monitor_indices(const QList<MonitorRecord>& monitors) {
    QList<qsizetype> order(monitors.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&monitors](qsizetype a, qsizetype b) {
        return monitors[a].x < monitors[b].x;
    });
    return order;
}

QString monitor_label(const QList<MonitorRecord>& monitors, qsizetype index,
                      const std::optional<MonitorRecord>& primary) {
    const MonitorRecord& monitor = monitors[index];
    QString label = QStringLiteral("Monitor %1").arg(index + 1) + kDash +
                    QStringLiteral("%1\u00d7%2").arg(monitor.width).arg(monitor.height);
    if (isPrimary(monitor, primary))
        label += kDash + QStringLiteral("Primary");
    if (monitors.size() >= 2)
        label += kDash + placeWord(monitors, index);
    return label;
}

QList<MonitorOption> build_monitor_options(const QList<MonitorRecord>& monitors,
                                           const std::optional<MonitorRecord>& primary) {
    QList<MonitorOption> options;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const MonitorRecord& monitor = monitors[i];
        options << MonitorOption{monitor_key(monitor), monitor_label(monitors, i, primary),
                                 isPrimary(monitor, primary), monitor.width, monitor.height};
    }
    return options;
}

WorkArea work_area_of(const QRect& rect) {
    return {rect.x(), rect.y(), quint32(std::max(rect.width(), 0)),
            quint32(std::max(rect.height(), 0))};
}
