#include "screen_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework::screens {

namespace {

int scaled(int value, double factor) {
    return int(std::lround(value * factor));
}

// In floating point: across the whole coordinate range a squared distance passes 2^63.
double squaredDistance(const QRect& rect, const QPoint& point) {
    const auto axis = [](int value, int low, int size) -> double {
        if (value < low)
            return double(qint64(low) - value);
        const qint64 high = qint64(low) + std::max(size, 1) - 1;
        return value > high ? double(value - high) : 0.0;
    };
    const double dx = axis(point.x(), rect.x(), rect.width());
    const double dy = axis(point.y(), rect.y(), rect.height());
    return dx * dx + dy * dy;
}

} // namespace

QRect physicalFromLogical(const QRect& logical, const Scale& scale) {
    const QPoint offset = logical.topLeft() - scale.origin;
    return {scale.origin.x() + scaled(offset.x(), scale.factor),
            scale.origin.y() + scaled(offset.y(), scale.factor),
            scaled(logical.width(), scale.factor), scaled(logical.height(), scale.factor)};
}

QRect logicalFromPhysical(const QRect& physical, const Scale& scale) {
    const double inverse = 1.0 / scale.factor;
    const QPoint offset = physical.topLeft() - scale.origin;
    return {scale.origin.x() + scaled(offset.x(), inverse),
            scale.origin.y() + scaled(offset.y(), inverse), scaled(physical.width(), inverse),
            scaled(physical.height(), inverse)};
}

Scale scaleOf(const QScreen* screen) {
    return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

QRect physicalGeometry(const QScreen* screen) {
    return physicalFromLogical(screen->geometry(), scaleOf(screen));
}

QRect physicalWorkArea(const QScreen* screen) {
    return physicalFromLogical(screen->availableGeometry(), scaleOf(screen));
}

qsizetype containingOrNearest(const QList<QRect>& rects, const QPoint& point) {
    qsizetype best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const double distance = squaredDistance(rects[i], point);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QScreen* screenAtPhysical(const QPoint& point) {
    const QList<QScreen*> all = QGuiApplication::screens();
    QList<QRect> rects;
    for (const QScreen* screen : all)
        rects << physicalGeometry(screen);
    const qsizetype index = containingOrNearest(rects, point);
    return index < 0 ? nullptr : all[index];
}

QRect logicalWindowRect(const QRect& physical) {
    const QScreen* screen = screenAtPhysical(physical.topLeft());
    return screen ? logicalFromPhysical(physical, scaleOf(screen)) : physical;
}

} // namespace framework::screens
