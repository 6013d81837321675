#include "commands/toast_commands.h"
#include "commands/window_control.h"
#include "test_app.h"
#include "tests/private_bus.h"

#include "core/bridge.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using framework::Application;
using framework::WebWindow;

// What one window's page was sent over its bridge.
struct Received {
    QStringList events;
    QList<QJsonValue> payloads;

    QList<QJsonValue> of(const QString& event) const {
        QList<QJsonValue> out;
        for (qsizetype i = 0; i < events.size(); ++i)
            if (events[i] == event)
                out << payloads[i];
        return out;
    }
};

std::shared_ptr<Received> record(WebWindow* window) {
    auto received = std::make_shared<Received>();
    QObject::connect(window->bridge(), &framework::Bridge::event, window,
                     [received](const QString& name, const QJsonDocument& payload) {
                         received->events << name;
                         received->payloads << payload.object().value("v");
                     });
    return received;
}

QJsonValue answerOf(Application& app, const QString& command, const QJsonObject& args = {}) {
    const auto answer = testapp::call(app, command, args);
    EXPECT_TRUE(answer->done) << command.toStdString() << " answers at once";
    return answer->ok ? answer->value : QJsonValue("failed: " + answer->value.toString());
}

const QJsonObject kPayload{{"id", 7},
                           {"appId", 3},
                           {"appName", "App"},
                           {"title", "T"},
                           {"body", "B"},
                           {"priority", 5},
                           {"date", "2024-05-01T10:00:00Z"},
                           {"isMarkdown", false},
                           {"color", "red"}};

class Windows : public ::testing::Test {
protected:
    int run(const std::function<bool(Application&)>& body,
            QList<framework::WindowConfig> windows = manifest::windows()) {
        return testapp::runWithWindows(bus.connection(), std::move(windows), body);
    }

    testbus::PrivateBus bus;
};

TEST_F(Windows, ShowToastNeedsTheToastPageListeningAndSendsItTheTenKeys) {
    const int code = run([](Application& app) {
        WebWindow* toast = app.window("toast");
        const auto toastGot = record(toast);
        const auto mainGot = record(app.window("main"));

        // Nobody would hear the event yet: the toast waits for the page to listen.
        const auto waiting = testapp::call(app, "show_toast", {{"payload", kPayload}});
        EXPECT_FALSE(waiting->done);
        EXPECT_FALSE(toast->isVisible());

        app.events().listen("main", "toast:show");
        EXPECT_FALSE(waiting->done);
        app.events().listen("toast", "toast:show");
        EXPECT_TRUE(waiting->done && waiting->ok);
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toastGot->of("toast:show").size(), 1);
        toast->hide();
        toastGot->events.clear();
        toastGot->payloads.clear();

        EXPECT_EQ(answerOf(app, "show_toast", {{"payload", QJsonArray{1, 2}}}).toString().left(28),
                  "failed: invalid args `payloa");
        EXPECT_FALSE(toast->isVisible());

        EXPECT_EQ(answerOf(app, "show_toast", {{"payload", kPayload}}), QJsonValue());
        EXPECT_TRUE(toast->isVisible());
        EXPECT_TRUE(toast->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QList<QJsonValue> shown = toastGot->of("toast:show");
        EXPECT_EQ(shown.size(), 1);
        QJsonObject expected = kPayload;
        expected.remove("color");
        expected.insert("appImage", QJsonValue::Null);
        expected.insert("mediaUrl", QJsonValue::Null);
        EXPECT_EQ(shown.value(0).toObject(), expected);
        EXPECT_TRUE(mainGot->events.isEmpty());

        EXPECT_EQ(answerOf(app, "dismiss_toast"), QJsonValue());
        EXPECT_FALSE(toast->isVisible());
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(Windows, AToastThatTheToastPageDoesNotListenForInTimeFailsAndTheNextDoesNotWait) {
    const int code = run([](Application& app) {
        WebWindow* toast = app.window("toast");
        const auto toastGot = record(toast);
        const framework::Invocation call{"main", "show_toast", {{"payload", kPayload}}, {}, 1};
        const auto showWithin = [&app, &call](std::chrono::milliseconds wait) {
            const auto answer = std::make_shared<testreply::Answer>();
            show_toast_within(app, framework::ArgReader(call), testreply::into(answer), wait);
            return answer;
        };
        const auto answer = showWithin(std::chrono::milliseconds(0));
        EXPECT_FALSE(answer->done);
        EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, 5000));
        // Failed, so the page takes its native path.
        EXPECT_EQ(answer->value, QJsonValue("toast window not ready"));

        // The next toast does not wait again for a page that missed one.
        const auto next = showWithin(std::chrono::minutes(1));
        EXPECT_TRUE(next->done);
        EXPECT_EQ(next->value, QJsonValue("toast window not ready"));

        // A page that listens later is sent nothing of what failed, and the next toast again.
        app.events().listen("toast", "toast:show");
        EXPECT_FALSE(toast->isVisible());
        EXPECT_TRUE(toastGot->events.isEmpty());
        EXPECT_EQ(showWithin(std::chrono::minutes(1))->value, QJsonValue());
        EXPECT_TRUE(toast->isVisible());

        // A fresh page in the toast window (after a crash) is waited for again.
        app.events().dropWindow("toast");
        EXPECT_FALSE(showWithin(std::chrono::minutes(1))->done);
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(Windows, TheToastPageStartsOnceTheMainPageHasLoaded) {
    QStringList order;
    auto app = testapp::build(bus.connection(), manifest::windows(), [&order](Application& app) {
        if (!QTest::qWaitFor([&order] { return order.size() == 4; }, 20000))
            return QStringLiteral("the pages did not load");
        app.exit(testapp::kEndedByTest);
        return QString();
    });
    ASSERT_TRUE(app);
    QObject::connect(app.get(), &Application::windowCreated, app.get(), [&order](WebWindow* w) {
        QObject::connect(w, &QWebEngineView::loadStarted, w,
                         [&order, w] { order << w->label() + " started"; });
        QObject::connect(w, &QWebEngineView::loadFinished, w,
                         [&order, w] { order << w->label() + " loaded"; });
    });
    EXPECT_EQ(app->run(), testapp::kEndedByTest);
    EXPECT_EQ(order, QStringList({"main started", "main loaded", "toast started", "toast loaded"}));
}

TEST_F(Windows, WithoutAToastWindowShowFailsAndDismissSucceeds) {
    QList<framework::WindowConfig> onlyMain = manifest::windows();
    onlyMain.removeLast();
    ASSERT_EQ(onlyMain.size(), 1);
    const int code = run(
        [](Application& app) {
            EXPECT_EQ(answerOf(app, "show_toast", {{"payload", kPayload}}),
                      QJsonValue("failed: toast window missing"));
            EXPECT_EQ(answerOf(app, "dismiss_toast"), QJsonValue());
            EXPECT_EQ(answerOf(app, "open_main_with_message", {{"messageId", 1}}), QJsonValue());
            return true;
        },
        onlyMain);
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(Windows, OpenMainWithMessageRaisesTheHiddenMinimisedMainWindow) {
    const int code = run([](Application& app) {
        WebWindow* main = app.window("main");
        WebWindow* toast = app.window("toast");
        main->showMinimized();
        main->hide();
        toast->show();
        for (const char* label : {"main", "toast"})
            app.events().listen(label, "main:select-message");
        const auto mainGot = record(main);
        const auto toastGot = record(toast);

        EXPECT_EQ(answerOf(app, "open_main_with_message", {{"messageId", qint64(1) << 60}}),
                  QJsonValue());
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        EXPECT_EQ(mainGot->of("main:select-message"), QList<QJsonValue>{qint64(1) << 60});
        EXPECT_FALSE(toast->isVisible());
        EXPECT_TRUE(toastGot->events.isEmpty());
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

// No desktop panel here, so no tray icon to come back through: close only minimises.
TEST_F(Windows, ClosingTheMainWindowMinimisesItAndASecondStartRaisesIt) {
    const int code = run([](Application& app) {
        WebWindow* main = app.window("main");
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isMinimized());
        EXPECT_EQ(app.window("main"), main);

        main->showMinimized();
        main->hide();
        on_second_instance(app, {"ombrix", "--anything"}, "/");
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(Windows, QuitAppEndsTheRunWithZero) {
    const int code = run([](Application& app) {
        EXPECT_EQ(answerOf(app, "quit_app"), QJsonValue());
        return false;
    });
    EXPECT_EQ(code, 0);
}

// The main page learns that it lost the user's attention (minimised, hidden to the tray) and
// that it has it again once restored while still the active window.
TEST_F(Windows, TheMainPageHearsFocusLostAndRegained) {
    const int code = run([](Application& app) {
        WebWindow* main = app.window("main");
        app.events().listen("main", "window:focus-changed");
        EXPECT_TRUE(QTest::qWaitFor([main] { return main->pageFocused(); }, 5000));
        const auto got = record(main);
        // Every window hears every window's focus, with its label.
        const auto heard = [got] {
            QList<QJsonValue> focused;
            for (const QJsonValue& report : got->of("window:focus-changed"))
                if (report["label"] == "main")
                    focused << report["focused"];
            return focused;
        };

        main->showMinimized();
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard().size() == 1; }, 5000));
        show_main_window(app);
        EXPECT_TRUE(QTest::qWaitFor([&] { return heard().size() == 2; }, 5000));
        main->hide();
        EXPECT_EQ(heard(), (QList<QJsonValue>{false, true, false}));
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

} // namespace
