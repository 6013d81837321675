#include "test_app.h"
#include "tests/private_bus.h"

#include <QMutex>
#include <QWebEnginePage>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using framework::Application;
using framework::WebWindow;

// What the program logged while a test ran; the lines go on to the usual handler too.
struct Log {
    static inline QMutex mutex;
    static inline QStringList lines;
    static inline QtMessageHandler usual = nullptr;

    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& line) {
        {
            const QMutexLocker lock(&mutex);
            lines << line;
        }
        usual(type, context, line);
    }
};

// A logout sends SIGTERM to every process of the session, the web engine's renderer among them.
// The host, waiting for the main page to finish its quit, then hears that the renderer ended:
// that is part of the quit. No page is loaded again, no crash is reported, and the run ends
// with 0.
TEST(QuitSignal, ARendererEndingDuringTheQuitIsNeitherReloadedNorReported) {
    auto loadsAfterEnd = std::make_shared<int>(0);
    const auto quitBySignal = [loadsAfterEnd](Application& app) {
        // The page listens for the host's ask to quit, so the host waits for its answer.
        app.events().listen("main", "main:quit");
        QTimer::singleShot(0, &app, [&app, loadsAfterEnd] {
            ::raise(SIGTERM);
            EXPECT_TRUE(QTest::qWaitFor([&app] { return app.quitting(); }, 5000));
            for (WebWindow* window : app.windows())
                QObject::connect(window, &QWebEngineView::loadStarted, &app,
                                 [loadsAfterEnd] { ++*loadsAfterEnd; });
            WebWindow* main = app.window("main");
            const quint64 page = main->pageId();
            const qint64 renderer = main->page()->renderProcessPid();
            EXPECT_GT(renderer, 0);
            ::kill(pid_t(renderer), SIGKILL);
            EXPECT_TRUE(QTest::qWaitFor([main, page] { return main->pageId() != page; }, 15000))
                << "the host heard that the renderer ended";
            QTest::qWait(1000); // a reload would start a quarter of a second after that
        });
        return false;
    };
    Log::usual = qInstallMessageHandler(Log::keep);
    testbus::PrivateBus bus;
    const int code = testapp::runWithWindows(bus.connection(), manifest::windows(), quitBySignal);
    qInstallMessageHandler(Log::usual);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(*loadsAfterEnd, 0);
    const QMutexLocker lock(&Log::mutex);
    EXPECT_EQ(Log::lines.filter(QStringLiteral("crashed")), QStringList());
}

} // namespace
