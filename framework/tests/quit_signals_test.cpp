#include "core/quit_signals.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using framework::QuitSignals;

namespace {

bool handledByDefault(int number) {
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

} // namespace

TEST(QuitSignals, EachQuitSignalReachesTheEventLoopAndTheDefaultComesBackAfter) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        bool onGuiThread = false;
        {
            QuitSignals quit(
                [&] {
                    ++calls;
                    onGuiThread = QThread::currentThread() == qApp->thread();
                },
                nullptr);
            ASSERT_TRUE(quit.error().isEmpty()) << quit.error().toStdString();
            QuitSignals second([] {}, nullptr);
            EXPECT_FALSE(second.error().isEmpty()) << "one at a time";

            ASSERT_EQ(::raise(number), 0);
            EXPECT_EQ(calls, 0) << "the handler itself calls nothing";
            EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 5000)) << number;
            EXPECT_TRUE(onGuiThread);
        }
        EXPECT_TRUE(handledByDefault(number)) << number;
    }
}
