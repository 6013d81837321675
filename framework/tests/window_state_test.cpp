#include "reply_capture.h"
#include "service_harness.h"

#include "core/paths.h"
#include "services/window_state/window_state_service.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace framework;

namespace {

// One configuration folder per test; each "start" is a new application with the service.
class WindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        file_ = QDir(paths::configDir()).filePath(".window-state.json");
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // The harness goes first: its writer puts what is still queued on disk.
    struct Start {
        std::unique_ptr<WindowStateService> service = std::make_unique<WindowStateService>();
        std::unique_ptr<testservice::Harness> harness =
            std::make_unique<testservice::Harness>(*service);
    };
    static Start start() { return {}; }

    static QString saveAndWait(WindowStateService& service) {
        std::optional<QString> outcome;
        service.saveNow([&outcome](const QString& error) { outcome = error; });
        EXPECT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }));
        return outcome.value_or(QStringLiteral("no answer"));
    }

    void writeFile(const QByteArray& content) const {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile() const {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QJsonObject savedRecord(const QString& label) const {
        return QJsonDocument::fromJson(readFile()).object().value(label).toObject();
    }
    static QByteArray record(int x, int y, bool maximized = false, bool decorated = true,
                             bool fullscreen = false, bool visible = true) {
        return QJsonDocument(QJsonObject{{"width", 300},
                                         {"height", 200},
                                         {"x", x},
                                         {"y", y},
                                         {"prev_x", x},
                                         {"prev_y", y},
                                         {"maximized", maximized},
                                         {"visible", visible},
                                         {"decorated", decorated},
                                         {"fullscreen", fullscreen}})
            .toJson(QJsonDocument::Compact);
    }

    // A start that shows its "main" window with that normal geometry and saves on its way out.
    void saveFromFirstStart(const QRect& normal, bool maximise) {
        const Start first = start();
        QWidget window;
        first.service->track(window, "main");
        window.resize(normal.size());
        window.move(normal.topLeft());
        window.show();
        if (maximise) {
            window.showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() != normal.size(); }));
        }
        ASSERT_EQ(saveAndWait(*first.service), QString());
    }

    QTemporaryDir config_;
    QString file_;
};

TEST_F(WindowStateTest, SizeAndPositionComeBackAtTheNextStart) {
    saveFromFirstStart(QRect(120, 90, 640, 480), false);
    const QJsonObject saved = savedRecord("main");
    EXPECT_EQ(saved.keys(), (QStringList{"decorated", "fullscreen", "height", "maximized", "prev_x",
                                         "prev_y", "visible", "width", "x", "y"}));
    EXPECT_EQ(saved.value("width").toInt(), 640);
    EXPECT_EQ(saved.value("prev_x").toInt(), 120);
    EXPECT_TRUE(saved.value("visible").toBool());

    const Start second = start();
    QWidget window;
    second.service->track(window, "main");
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.pos(), QPoint(120, 90));
}

TEST_F(WindowStateTest, AMaximisedWindowComesBackMaximisedAndRestoresToItsNormalGeometry) {
    saveFromFirstStart(QRect(60, 40, 500, 300), true);
    const QJsonObject saved = savedRecord("main");
    EXPECT_TRUE(saved.value("maximized").toBool());
    EXPECT_EQ(saved.value("width").toInt(), 500);
    EXPECT_EQ(saved.value("prev_y").toInt(), 40);

    const Start second = start();
    QWidget window;
    second.service->track(window, "main");
    window.show();
    EXPECT_TRUE(window.isMaximized());
    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(500, 300); }));
    EXPECT_EQ(window.pos(), QPoint(60, 40));
}

TEST_F(WindowStateTest, FrameFullScreenAndFixedSizeAreRestored) {
    writeFile("{\"toast\":" + record(10, 10, false, false, true) + "}");
    const Start s = start();
    QWidget window;
    window.setFixedSize(380, 200);
    s.service->track(window, "toast");
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(window.maximumSize(), QSize(300, 200));
}

// Positions of a 300 x 200 window relative to the only screen's rectangle.
struct PlaceCase {
    const char* name;
    QPoint (*at)(const QRect& screen);
    bool restored;
};

class WindowStatePlacement : public WindowStateTest,
                             public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WindowStatePlacement, APositionOnNoScreenIsIgnored) {
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QPoint saved = GetParam().at(QGuiApplication::primaryScreen()->availableGeometry());
    writeFile("{\"main\":" + record(saved.x(), saved.y()) + "}");
    const Start s = start();
    QWidget window;
    window.move(7, 9);
    s.service->track(window, "main");
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.pos(), GetParam().restored ? saved : QPoint(7, 9));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WindowStatePlacement,
    ::testing::Values(
        PlaceCase{"inside", [](const QRect& g) { return g.topLeft() + QPoint(100, 100); }, true},
        PlaceCase{"partly left of it", [](const QRect& g) { return g.topLeft() - QPoint(200, 0); },
                  true},
        PlaceCase{"corner of 100 px on it",
                  [](const QRect& g) { return g.bottomRight() - QPoint(99, 99); }, true},
        PlaceCase{"far away", [](const QRect& g) { return g.bottomRight() + QPoint(5000, 5000); },
                  false},
        PlaceCase{"left of it", [](const QRect& g) { return g.topLeft() - QPoint(2000, 0); },
                  false},
        PlaceCase{"10 px at the right edge",
                  [](const QRect& g) { return QPoint(g.right() - 9, g.top() + 100); }, false},
        PlaceCase{"10 px at the bottom edge",
                  [](const QRect& g) { return QPoint(g.left() + 100, g.bottom() - 9); }, false}),
    [](const auto& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST_F(WindowStateTest, ACorruptFileRestoresNothingAndIsReplacedOnlyByTheNextSave) {
    writeFile("{not json");
    const Start s = start();
    QWidget window;
    window.resize(410, 310);
    s.service->track(window, "main");
    EXPECT_EQ(window.size(), QSize(410, 310));
    EXPECT_EQ(readFile(), "{not json");

    ASSERT_EQ(saveAndWait(*s.service), QString());
    EXPECT_EQ(savedRecord("main").value("width").toInt(), 410);
}

TEST_F(WindowStateTest, AMalformedRecordIsSkippedAndTheOthersAreKept) {
    writeFile("{\"main\":{\"width\":\"wide\"},\"toast\":" + record(30, 40) +
              ",\"other\":" + record(50, 60) + "}");
    const Start s = start();
    QWidget main;
    main.resize(410, 310);
    QWidget toast;
    s.service->track(main, "main");
    s.service->track(toast, "toast");
    EXPECT_EQ(main.size(), QSize(410, 310));
    EXPECT_EQ(toast.pos(), QPoint(30, 40));

    ASSERT_EQ(saveAndWait(*s.service), QString());
    EXPECT_EQ(savedRecord("other").value("x").toInt(), 50); // a window not open this time
    EXPECT_EQ(savedRecord("main").value("width").toInt(), 410);
}

TEST_F(WindowStateTest, VisibilityStaysAsTheWindowWasConfigured) {
    writeFile("{\"main\":" + record(10, 10, false, true, false, false) +
              ",\"toast\":" + record(20, 20, false, false, false, true) + "}");
    const Start s = start();
    QWidget main;
    QWidget toast;
    s.service->track(main, "main");
    s.service->track(toast, "toast");
    main.show(); // as the manifest does for a visible window, after creation
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(WindowStateTest, MovingAWindowSavesItShortlyAfter) {
    const Start s = start();
    QWidget window;
    s.service->track(window, "main");
    window.show();
    window.move(33, 44);
    EXPECT_TRUE(QTest::qWaitFor([&] { return savedRecord("main").value("x").toInt() == 33; }));
}

TEST_F(WindowStateTest, Commands) {
    writeFile("{\"main\":" + record(70, 80) + "}");
    const Start s = start();
    QWidget window;
    s.service->track(window, "main");
    window.move(5, 5);

    auto run = [&](const QString& command, const QJsonObject& args) {
        const auto answer = s.harness->call(command, args);
        EXPECT_TRUE(answer->wait()) << command.toStdString();
        return answer;
    };
    EXPECT_EQ(run("window-state|filename", {})->value.toString(), ".window-state.json");
    EXPECT_TRUE(run("window-state|restore_state", {})->ok);
    EXPECT_EQ(window.pos(), QPoint(70, 80));
    EXPECT_FALSE(run("window-state|restore_state", {{"label", "nowhere"}})->ok);

    window.move(90, 95);
    EXPECT_TRUE(run("window-state|save_window_state", {})->ok);
    EXPECT_EQ(savedRecord("main").value("y").toInt(), 95);
}

} // namespace
