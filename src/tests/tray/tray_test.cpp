// The tray as a desktop panel sees it over D-Bus, in the running program.
#include "qt_printers.h"
#include "status_notifier.h"
#include "test_app.h"

#include "tray/tray.h"
#include "tray/tray_badge.h"

#include "core/bridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using framework::Application;
using framework::WebWindow;
using statusnotifier::FakeWatcher;
using statusnotifier::TrayItem;

const QStringList kTrayEvents{
    "tray:open",      "tray:toggle-pause",     "tray:toggle-sound", "tray:snooze:15m",
    "tray:snooze:1h", "tray:snooze:4h",        "tray:snooze:9am",   "tray:clear-snooze",
    "tray:reconnect", "tray:set-toast-monitor"};

// Every event and payload one window's page was sent, as "event payload".
std::shared_ptr<QStringList> record(Application& app, const QString& label,
                                    const QStringList& events) {
    for (const QString& event : events)
        app.events().listen(label, event);
    auto received = std::make_shared<QStringList>();
    WebWindow* window = app.window(label);
    QObject::connect(window->bridge(), &framework::Bridge::event, window,
                     [received](const QString& name, const QJsonDocument& payload) {
                         const QJsonValue value = payload.object().value("v");
                         *received
                             << name + " " +
                                    (value.isString() ? value.toString() : QStringLiteral("null"));
                     });
    return received;
}

QJsonValue answerOf(Application& app, const QString& command, const QJsonObject& args) {
    const auto answer = testapp::call(app, command, args);
    EXPECT_TRUE(answer->done) << command.toStdString() << " answers at once";
    return answer->ok ? answer->value : QJsonValue("failed: " + answer->value.toString());
}

QJsonArray monitorsOf(Application& app) {
    return answerOf(app, "list_monitors", {}).toArray();
}

// As the panel receives a picture from the program.
QImage asSent(const QImage& picture) {
    return QPixmap::fromImage(picture).toImage().convertToFormat(QImage::Format_ARGB32);
}

class TrayPanel : public ::testing::Test {
protected:
    int run(const std::function<bool(Application&)>& body) {
        return testapp::runWithWindows(QDBusConnection::sessionBus(), manifest::windows(), body);
    }

    FakeWatcher watcher;
};

TEST_F(TrayPanel, TheBadgeSetsTooltipAndPictureAndABadCountChangesNothing) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        EXPECT_EQ(item.tooltip(), "Ombrix");
        EXPECT_TRUE(item.picture() == asSent(app.appContext().defaultWindowIcon));

        struct Row {
            qint64 count;
            const char* tooltip;
        };
        for (const Row& row : {Row{1, "Ombrix — 1 unread"}, Row{0, "Ombrix"},
                               Row{4294967295, "Ombrix — 4294967295 unread"}}) {
            SCOPED_TRACE(row.count);
            EXPECT_EQ(answerOf(app, "update_tray_badge", {{"count", row.count}}), QJsonValue());
            EXPECT_EQ(item.tooltip(), QString::fromUtf8(row.tooltip));
            EXPECT_TRUE(item.picture() == asSent(*tray_picture(quint32(row.count))));
        }
        for (const QJsonValue bad :
             {QJsonValue(-1), QJsonValue(qint64(4294967296)), QJsonValue(1.5), QJsonValue("3")}) {
            EXPECT_TRUE(answerOf(app, "update_tray_badge", {{"count", bad}})
                            .toString()
                            .startsWith("failed: invalid args `count` for command "
                                        "`update_tray_badge`"));
            EXPECT_EQ(item.tooltip(), "Ombrix — 4294967295 unread");
            EXPECT_TRUE(item.picture() == asSent(*tray_picture(1)));
        }
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

// The panel gets the unread picture with its dot in the corner and nothing else changed.
TEST_F(TrayPanel, TheUnreadPictureIsThePlainOneWithARedDotInItsCorner) {
    for (const char* path : {":/tray/no-unread.png", ":/tray/unread.png"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray header = file.read(29);
        // IHDR: 32 x 32, bit depth 8, colour type 6 (RGBA), no interlacing.
        EXPECT_EQ(header.mid(12, 4), "IHDR");
        EXPECT_EQ(header.mid(16, 8).toHex(), "0000002000000020") << path;
        EXPECT_EQ(header.mid(24, 2).toHex(), "0806") << path;
        EXPECT_EQ(header.at(28), 0) << path;
    }
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        answerOf(app, "update_tray_badge", {{"count", 0}});
        const QImage plain = item.picture();
        answerOf(app, "update_tray_badge", {{"count", 2}});
        const QImage unread = item.picture();
        EXPECT_EQ(plain.size(), QSize(32, 32));
        EXPECT_EQ(unread.size(), QSize(32, 32));
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool corner = x >= 22 && y >= 22;
                if (plain.pixel(x, y) != unread.pixel(x, y)) {
                    ++differing;
                    EXPECT_TRUE(corner) << x << "," << y;
                }
            }
        EXPECT_GT(differing, 40);
        EXPECT_EQ(unread.pixel(26, 26), qRgba(0xE1, 0x1D, 0x48, 0xFF));
        EXPECT_EQ(unread.pixel(27, 27), qRgba(0xE1, 0x1D, 0x48, 0xFF));
        const QColor ring = unread.pixelColor(27, 22);
        EXPECT_GT(std::min({ring.red(), ring.green(), ring.blue()}), 200)
            << ring.name().toStdString();
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, TheMenuHasItsTenEntriesAndOneCheckItemPerMonitor) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        const QJsonArray monitors = monitorsOf(app);
        EXPECT_FALSE(monitors.isEmpty());
        QStringList expected{"Open Ombrix",
                             "-",
                             "Pause notifications",
                             "Unmute notification sounds",
                             "Snooze >",
                             "  15 minutes",
                             "  1 hour",
                             "  4 hours",
                             "  Until 9 AM",
                             "  -",
                             "  Clear snooze",
                             "Notifications on >",
                             "  [x] Auto (active window monitor)"};
        for (const QJsonValue& monitor : monitors)
            expected << "  [ ] " + monitor["label"].toString();
        expected << "-"
                 << "Reconnect"
                 << "-"
                 << "Quit";
        const statusnotifier::MenuNode menu = item.layout();
        EXPECT_EQ(menu.describe(), expected);

        // Every entry is enabled and has no shortcut.
        std::function<void(const statusnotifier::MenuNode&)> check =
            [&check](const statusnotifier::MenuNode& node) {
                for (const statusnotifier::MenuNode& c : node.children) {
                    if (c.properties.contains("label")) {
                        EXPECT_TRUE(c.properties.value("enabled").toBool())
                            << c.label().toStdString();
                        EXPECT_FALSE(c.properties.contains("shortcut")) << c.label().toStdString();
                    }
                    check(c);
                }
            };
        check(menu);
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, EachClickReachesEveryWindowAsItsEventAndOpenRaisesFirst) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        const QJsonObject monitor = monitorsOf(app).at(0).toObject();
        WebWindow* main = app.window("main");
        main->hide();
        bool shownAtOpen = false;
        QObject::connect(main->bridge(), &framework::Bridge::event, main,
                         [main, &shownAtOpen](const QString& name) {
                             if (name == "tray:open")
                                 shownAtOpen = main->isVisible();
                         });
        const auto mainGot = record(app, "main", kTrayEvents);
        const auto toastGot = record(app, "toast", kTrayEvents);

        struct Row {
            QStringList path;
            QString heard; // empty: nothing
        };
        const QList<Row> rows{
            {{"Snooze"}, {}},
            {{"Notifications on"}, {}},
            {{"Open Ombrix"}, "tray:open null"},
            {{"Pause notifications"}, "tray:toggle-pause null"},
            {{"Unmute notification sounds"}, "tray:toggle-sound null"},
            {{"Snooze", "15 minutes"}, "tray:snooze:15m null"},
            {{"Snooze", "1 hour"}, "tray:snooze:1h null"},
            {{"Snooze", "4 hours"}, "tray:snooze:4h null"},
            {{"Snooze", "Until 9 AM"}, "tray:snooze:9am null"},
            {{"Snooze", "Clear snooze"}, "tray:clear-snooze null"},
            {{"Notifications on", "Auto (active window monitor)"}, "tray:set-toast-monitor auto"},
            {{"Notifications on", monitor["label"].toString()},
             "tray:set-toast-monitor " + monitor["id"].toString()},
            {{"Reconnect"}, "tray:reconnect null"},
        };
        QStringList expected;
        for (const Row& row : rows) {
            EXPECT_TRUE(item.click(row.path)) << row.path.join(" > ").toStdString();
            if (!row.heard.isEmpty())
                expected << row.heard;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return mainGot->size() >= expected.size(); }, 5000));
        EXPECT_EQ(*mainGot, expected);
        EXPECT_EQ(*toastGot, expected);
        EXPECT_TRUE(shownAtOpen);
        EXPECT_TRUE(main->isVisible());
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

// Qt flips a check item's mark on a click; only the page's answer may change the marks.
TEST_F(TrayPanel, AClickOnACheckItemLeavesTheMarksToThePage) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        const QString monitor = monitorsOf(app).at(0)["label"].toString();
        const QStringList before = item.layout().describe();
        // Only the reconnect is heard: it tells that the clicks before it were handled.
        const auto mainGot = record(app, "main", {"tray:reconnect"});
        EXPECT_TRUE(item.click({"Notifications on", monitor}));
        EXPECT_TRUE(item.click({"Notifications on", "Auto (active window monitor)"}));
        EXPECT_TRUE(item.click({"Reconnect"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !mainGot->isEmpty(); }, 5000));
        EXPECT_EQ(item.layout().describe(), before);
        EXPECT_TRUE(before.contains("  [x] Auto (active window monitor)"));
        EXPECT_TRUE(before.contains("  [ ] " + monitor));
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, TheToastMonitorIsCheckedByItsExactId) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        const QJsonObject monitor = monitorsOf(app).at(0).toObject();
        const QString id = monitor["id"].toString();
        const QString otherCase = id.toUpper() != id ? id.toUpper() : id.toLower();
        EXPECT_NE(otherCase, id) << "the monitor id has no letters";
        const QString autoLine = "  %1 Auto (active window monitor)";
        const QString monitorLine = "  %1 " + monitor["label"].toString();
        const auto marks = [&] {
            const QStringList lines = item.layout().describe();
            QString out;
            for (const QString& line : {autoLine, monitorLine})
                out += lines.contains(line.arg("[x]"))
                           ? "x"
                           : (lines.contains(line.arg("[ ]")) ? "-" : "?");
            return out;
        };
        struct Row {
            QString id;
            const char* marks; // Auto, then the monitor
        };
        for (const Row& row : {Row{id, "-x"}, Row{"auto", "x-"}, Row{"nowhere", "--"},
                               Row{otherCase, "--"}, Row{"Auto", "--"}}) {
            SCOPED_TRACE(row.id.toStdString());
            EXPECT_EQ(answerOf(app, "set_tray_toast_monitor", {{"id", row.id}}), QJsonValue());
            EXPECT_EQ(marks(), row.marks);
        }
        EXPECT_TRUE(answerOf(app, "set_tray_toast_monitor", {{"id", QJsonValue::Null}})
                        .toString()
                        .startsWith("failed: invalid args `id`"));
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, TheLabelCommandsSayWhatAClickDoes) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        const auto entry = [&item](int index) {
            return item.layout().children.value(index).label();
        };
        struct Row {
            const char* command;
            const char* key;
            bool value;
            int index;
            const char* text;
        };
        for (const Row& row :
             {Row{"set_tray_pause_label", "paused", true, 2, "Resume notifications"},
              Row{"set_tray_pause_label", "paused", false, 2, "Pause notifications"},
              Row{"set_tray_sound_label", "enabled", true, 3, "Mute notification sounds"},
              Row{"set_tray_sound_label", "enabled", false, 3, "Unmute notification sounds"}}) {
            SCOPED_TRACE(row.text);
            EXPECT_EQ(answerOf(app, row.command, {{row.key, row.value}}), QJsonValue());
            EXPECT_EQ(entry(row.index), row.text);
        }
        EXPECT_EQ(answerOf(app, "set_tray_pause_label", {{"paused", true}}), QJsonValue());
        EXPECT_TRUE(answerOf(app, "set_tray_pause_label", {{"paused", "false"}})
                        .toString()
                        .startsWith("failed: invalid args `paused`"));
        EXPECT_TRUE(answerOf(app, "set_tray_sound_label", {})
                        .toString()
                        .startsWith("failed: invalid args `enabled`"));
        EXPECT_EQ(entry(2), "Resume notifications");
        EXPECT_EQ(entry(3), "Unmute notification sounds");
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, OnlyThePrimaryClickOnTheIconRaisesTheMainWindow) {
    ASSERT_TRUE(watcher.start());
    const int code = run([](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        WebWindow* main = app.window("main");
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        main->showMinimized();
        // Minimised once the window manager has taken it off the screen: one still pending would
        // minimise the window again after the click has shown it.
        EXPECT_TRUE(QTest::qWaitFor([main] { return !main->windowHandle()->isExposed(); }, 5000));
        main->hide();
        for (const char* other : {"ContextMenu", "SecondaryActivate"}) {
            EXPECT_TRUE(item.press(other)) << other;
            QCoreApplication::processEvents();
            EXPECT_FALSE(main->isVisible()) << other;
        }
        EXPECT_TRUE(item.press("Activate"));
        EXPECT_TRUE(
            QTest::qWaitFor([main] { return main->isVisible() && !main->isMinimized(); }, 5000))
            << "shown " << main->isVisible() << ", minimised " << main->isMinimized();
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

TEST_F(TrayPanel, QuitEndsTheRunWithZeroAndSendsNothing) {
    ASSERT_TRUE(watcher.start());
    std::shared_ptr<QStringList> mainGot;
    const int code = run([&mainGot](Application& app) {
        const TrayItem item(FakeWatcher::waitForItem());
        mainGot = record(app, "main", kTrayEvents);
        EXPECT_TRUE(item.click({"Quit"}, TrayItem::Answer::DoNotWait));
        return false;
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(mainGot);
    EXPECT_TRUE(mainGot->isEmpty()) << mainGot->join(", ").toStdString();
}

// With no panel the program runs without a tray, and closing the window only minimises it;
// a panel that comes later gets the icon with the badge of now, and close hides again.
TEST_F(TrayPanel, WithoutAPanelCloseMinimisesUntilOneComes) {
    const int code = run([this](Application& app) {
        WebWindow* main = app.window("main");
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->isMinimized());
        answerOf(app, "update_tray_badge", {{"count", 3}});
        answerOf(app, "set_tray_pause_label", {{"paused", true}});

        EXPECT_TRUE(watcher.start());
        const TrayItem item(FakeWatcher::waitForItem());
        EXPECT_EQ(item.tooltip(), "Ombrix — 3 unread");
        EXPECT_TRUE(item.picture() == asSent(*tray_picture(3)));
        EXPECT_EQ(item.layout().children.value(2).label(), "Resume notifications");
        main->showNormal();
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isHidden());

        // The panel leaves, and comes back: the icon registers again.
        ::Tray* tray = tray_of(app);
        EXPECT_TRUE(watcher.stop());
        EXPECT_TRUE(QTest::qWaitFor([tray] { return !tray->shown(); }, 5000));
        main->showNormal();
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isMinimized());
        EXPECT_TRUE(watcher.start());
        EXPECT_FALSE(FakeWatcher::waitForItem().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([tray] { return tray->shown(); }, 5000));
        main->showNormal();
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isHidden());
        return true;
    });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

} // namespace
