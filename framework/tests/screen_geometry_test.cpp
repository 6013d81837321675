#include "core/screen_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace framework::screens;

TEST(ScreenGeometry, LogicalAndPhysicalScaleAroundTheScreensNativeCorner) {
    struct Row {
        Scale scale;
        QRect logical;
        QRect physical;
    };
    const QList<Row> rows{
        {{QPoint(-3840, 200), 2.0}, QRect(-3340, 450, 190, 100), QRect(-2840, 700, 380, 200)},
        {{QPoint(0, 0), 1.25}, QRect(1200, 640, 305, 161), QRect(1500, 800, 381, 201)},
        {{QPoint(1920, -200), 1.0}, QRect(1900, -300, 10, 20), QRect(1900, -300, 10, 20)},
        {{QPoint(2560, 0), 1.5}, QRect(2560, 0, 1280, 720), QRect(2560, 0, 1920, 1080)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(physicalFromLogical(row.logical, row.scale), row.physical) << row.scale.factor;
        EXPECT_EQ(logicalFromPhysical(row.physical, row.scale), row.logical) << row.scale.factor;
    }
}

TEST(ScreenGeometry, APointOutsideEveryRectGoesToTheNearest) {
    const QList<QRect> rects{QRect(0, 0, 100, 100), QRect(100, 0, 100, 100),
                             QRect(0, 200, 100, 100)};
    struct Row {
        QPoint point;
        qsizetype index;
    };
    for (const Row& row : QList<Row>{{{99, 50}, 0},
                                     {{100, 50}, 1},
                                     {{-50, 50}, 0},
                                     {{500, -500}, 1},
                                     {{50, 150}, 2}, // 51 below the first, 50 above the third
                                     {{50, 149}, 0}})
        EXPECT_EQ(containingOrNearest(rects, row.point), row.index)
            << row.point.x() << "," << row.point.y();
    EXPECT_EQ(containingOrNearest({QRect(0, 0, 10, 10), QRect(0, 0, 10, 10)}, QPoint(50, 50)), 0);
    EXPECT_EQ(containingOrNearest({}, QPoint()), -1);
    // The far corners of the coordinate range: squared distances beyond 2^63.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(
        containingOrNearest({QRect(0, 0, 1, 1), QRect(-1000, -1000, 1, 1)}, QPoint(kMin, kMin)), 1);
    EXPECT_EQ(
        containingOrNearest({QRect(kMin, kMin, 1, 1), QRect(1000, 1000, 1, 1)}, QPoint(kMax, kMax)),
        1);
}

} // namespace
