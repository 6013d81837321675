#pragma once

#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// One monitor in physical pixels of the desktop; the top-left may be negative.
struct MonitorRecord {
    QString name; // empty when the system gives none
    qint32 x = 0;
    qint32 y = 0;
    quint32 width = 0;
    quint32 height = 0;
};

// One entry of the monitor list the page shows.
struct MonitorOption {
    QString id;
    QString label;
    bool primary = false;
    quint32 width = 0;
    quint32 height = 0;

    QJsonObject toJson() const;
};

// The free part of a monitor, in physical pixels of the desktop.
struct WorkArea {
    qint32 x = 0;
    qint32 y = 0;
    quint32 width = 0;
    quint32 height = 0;

    QJsonObject toJson() const;
};

// The monitor's name, or "x,y" of its top-left when it has none.
QString monitor_key(const MonitorRecord& monitor);

// Indices of `monitors` ordered by x, monitors with equal x kept in list order.
QList<qsizetype> sort_monitor_indices(const QList<MonitorRecord>& monitors);

// "Monitor 2 — 1920×1080 — Primary — Left": number, size, whether primary, and with two or
// more monitors the place from the left.
QString monitor_label(const QList<MonitorRecord>& monitors, qsizetype index,
                      const std::optional<MonitorRecord>& primary);

QList<MonitorOption> build_monitor_options(const QList<MonitorRecord>& monitors,
                                           const std::optional<MonitorRecord>& primary);

// An empty or inverted rectangle gives width or height 0.
WorkArea work_area_of(const QRect& rect);
