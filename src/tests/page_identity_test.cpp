#include "test_app.h"
#include "tests/private_bus.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using framework::Application;
using framework::WebWindow;

// A refused navigation leaves the running document in place, so the page keeps its identity and
// its listeners; a reload replaces the document, and the page's belongings go with it.
TEST(PageIdentity, ARefusedNavigationKeepsThePageAReloadReplacesIt) {
    const auto navigate = [](Application& app) {
        WebWindow* main = app.window("main");
        const quint64 page = main->pageId();
        const QUrl url = main->url();
        app.events().listen("main", "tray:show");
        QSignalSpy gone(&app, &Application::pageGone);

        QSignalSpy refused(main, &QWebEngineView::loadFinished);
        main->load(QUrl("https://example.invalid/"));
        EXPECT_TRUE(refused.wait(10000));
        EXPECT_EQ(main->url(), url);
        EXPECT_EQ(main->pageId(), page);
        EXPECT_TRUE(app.events().listens("main", "tray:show"));
        EXPECT_EQ(gone.size(), 0);

        QSignalSpy reloaded(main, &QWebEngineView::loadFinished);
        main->reload();
        EXPECT_TRUE(reloaded.wait(10000));
        EXPECT_NE(main->pageId(), page);
        EXPECT_FALSE(app.events().listens("main", "tray:show"));
        EXPECT_EQ(gone.size(), 1);
        return true;
    };
    testbus::PrivateBus bus;
    const int code = testapp::runWithWindows(bus.connection(), manifest::windows(), navigate);
    EXPECT_EQ(code, testapp::kEndedByTest);
}

} // namespace
