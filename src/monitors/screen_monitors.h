#pragma once

#include "monitor_options.h"

#include <QPoint>

#include <optional>

class QScreen;

// The desktop's screens as monitor records, in physical pixels, the same that the window
// service reports.
MonitorRecord monitor_of(const QScreen* screen);
QList<MonitorRecord> screen_monitors();
std::optional<MonitorRecord> primary_monitor();

// The work area of the monitor at `anchor`, or of the nearest one; none without any screen.
std::optional<WorkArea> work_area_at(const QPoint& anchor);
