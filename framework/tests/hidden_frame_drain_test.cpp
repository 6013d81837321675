// A hidden view that is asked to draw draws once when drained, and keeps still otherwise.
#include "core/hidden_frame_drain.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    bool drained;
    int drawnWhileHidden;
};

class HiddenFrameDrainTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }
};

TEST_P(HiddenFrameDrainTest, AFrameAskedForWhileHiddenIsDrawnOnlyWhenDrained) {
    QQuickWidget view;
    view.resize(120, 80);
    int drawn = 0;
    QObject::connect(view.quickWindow(), &QQuickWindow::afterRendering, &view,
                     [&drawn] { ++drawn; });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&drawn] { return drawn > 0; }, 5000));
    if (GetParam().drained) {
        framework::drainFramesWhileHidden(&view);
        framework::drainFramesWhileHidden(&view);
    }
    view.hide();
    drawn = 0;

    view.quickWindow()->update();
    QTest::qWait(300);
    EXPECT_EQ(drawn, GetParam().drawnWhileHidden);

    // Shown again, the view draws as it always does, without a drawing of the drain's.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    drawn = 0;
    view.quickWindow()->update();
    QTest::qWait(300);
    EXPECT_EQ(drawn, 1);
}

INSTANTIATE_TEST_SUITE_P(Views, HiddenFrameDrainTest,
                         ::testing::Values(Case{"Drained", true, 1}, Case{"Plain", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
