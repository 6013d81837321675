#include "page_result.h"
#include "test_app.h"
#include "tests/private_bus.h"

#include <QSignalSpy>
#include <QWebEnginePage>

#include <csignal>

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

const QString kCallDismiss = QStringLiteral(
    "window.__framework.invoke('dismiss_toast', {}).then(() => { window.__result = 'answered'; },"
    " (e) => { window.__result = 'failed: ' + e; });");

// Each of these would take the window off the application's pages for good. A navigation the
// engine asks about is refused, and the page that asked stays, with its identity and its bridge;
// an about: document, which replaces the page without asking, is followed by the window's own
// page again. Either way the window ends on its page and answers calls.
TEST(PageIdentity, NavigationsToNoPageOfTheAppLeaveTheWindowOnItsPage) {
    const auto navigate = [](Application& app) {
        WebWindow* main = app.window("main");
        const QUrl url = main->url();
        struct Case {
            const char* script;
            bool samePage;
        };
        for (const Case& c : {Case{"location.href = 'ombrix://localhost/missing.html'", true},
                              Case{"location.href = 'https://example.invalid/'", true},
                              Case{"location.href = 'about:blank'", false},
                              Case{"location.replace('about:srcdoc')", false}}) {
            const quint64 page = main->pageId();
            main->page()->runJavaScript(QString::fromLatin1(c.script));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return (main->pageId() == page) == c.samePage && main->url() == url; }, 5000))
                << c.script;
            QTest::qWait(300);
            EXPECT_EQ(main->url(), url) << c.script;
            EXPECT_EQ(testpage::resultOf(main->page(), kCallDismiss).toString(), "answered")
                << c.script;
        }
        return true;
    };
    testbus::PrivateBus bus;
    EXPECT_EQ(testapp::runWithWindows(bus.connection(), manifest::windows(), navigate),
              testapp::kEndedByTest);
}

// A renderer that dies leaves a blank window whose page is gone; the window loads it again.
TEST(PageIdentity, APageWhoseRendererDiesIsLoadedAgainAndAnswersCalls) {
    const auto crash = [](Application& app) {
        WebWindow* main = app.window("main");
        const quint64 page = main->pageId();
        QSignalSpy loaded(main, &QWebEngineView::loadFinished);
        const qint64 renderer = main->page()->renderProcessPid();
        EXPECT_GT(renderer, 0);
        ::kill(pid_t(renderer), SIGKILL);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 15000));
        EXPECT_NE(main->pageId(), page);
        EXPECT_TRUE(main->showsAppPage());
        EXPECT_EQ(testpage::resultOf(main->page(), kCallDismiss).toString(), "answered");
        return true;
    };
    testbus::PrivateBus bus;
    EXPECT_EQ(testapp::runWithWindows(bus.connection(), manifest::windows(), crash),
              testapp::kEndedByTest);
}

} // namespace
