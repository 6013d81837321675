#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QScreen;

// Physical pixels of the desktop. Qt keeps each screen's native top-left corner and scales the
// size, and a point on the screen, by the screen's factor around that corner: these convert
// between the two for the window service, the monitor queries and window placement.
namespace framework::screens {

// One screen's frame of reference: its native top-left and its factor.
struct Scale {
    QPoint origin;
    double factor = 1.0;
};

QRect physicalFromLogical(const QRect& logical, const Scale& scale);
QRect logicalFromPhysical(const QRect& physical, const Scale& scale);

Scale scaleOf(const QScreen* screen);
QRect physicalGeometry(const QScreen* screen);
QRect physicalWorkArea(const QScreen* screen); // what docks and panels leave free

// The index of the rectangle that contains `point`, else of the nearest one (the first of equals);
// -1 for an empty list.
qsizetype containingOrNearest(const QList<QRect>& rects, const QPoint& point);

// The screen at a physical point, else the nearest one; null when there is no screen.
QScreen* screenAtPhysical(const QPoint& point);

// The logical geometry to give a top-level window so that it covers `physical`, converted on the
// screen that holds its top-left corner (or is nearest to it).
QRect logicalWindowRect(const QRect& physical);

} // namespace framework::screens
