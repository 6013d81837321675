// The monitor queries and window placement on scaled screens, each screen set in a process of
// its own on the offscreen platform.
#include "qt_printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Screen {
    const char* name;
    QRect native; // the rectangle in device pixels
    int dpi;      // 96 per unit of scale
};

struct Anchor {
    QPoint point;
    const char* screen;
};

struct Placement {
    QRect target;
    const char* screen;
};

struct ScreenSet {
    const char* name;
    QList<Screen> screens; // the platform lists them by name; the first is primary
    QStringList ids;
    QStringList labels;
    QList<Anchor> anchors;
    QList<Placement> placements;
};

QJsonArray rect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// The probe's report, or an empty object after a failure the test has recorded.
QJsonObject probe(const ScreenSet& set) {
    QJsonArray screens;
    for (const Screen& s : set.screens)
        screens << QJsonObject{{"name", s.name},
                               {"x", s.native.x()},
                               {"y", s.native.y()},
                               {"width", s.native.width()},
                               {"height", s.native.height()},
                               {"logicalDpi", s.dpi},
                               {"dpr", 1}};
    QTemporaryDir dir;
    QFile config(dir.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) < 0)
        ADD_FAILURE() << "cannot write the screen file";
    config.close();
    QJsonArray anchors;
    for (const Anchor& a : set.anchors)
        anchors << QJsonArray{a.point.x(), a.point.y()};
    QJsonArray windows;
    for (const Placement& p : set.placements)
        windows << rect(p.target);
    const QJsonObject request{{"anchors", anchors}, {"windows", windows}};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(MONITOR_PROBE),
                  {"-platform", "offscreen:configfile=" + config.fileName(),
                   QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact))});
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "the probe failed";
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

TEST(MonitorsOnScaledScreens, PhysicalPixelsIdsAndPlacementAgree) {
    const QList<ScreenSet> sets{
        {"scale 2 with negative origins",
         {{"A", QRect(0, 0, 2560, 1440), 192},
          {"B", QRect(-3840, 200, 3840, 2160), 192},
          {"C", QRect(2560, -300, 1920, 1080), 96}},
         {"A", "B", "C"},
         {"Monitor 1 — 2560×1440 — Primary — Center", "Monitor 2 — 3840×2160 — Left",
          "Monitor 3 — 1920×1080 — Right"},
         {{{100, 100}, "A"},
          {{-10000, 0}, "B"},
          {{10000, 500}, "C"},
          {{100, -5000}, "A"},
          {{2559, 0}, "A"},
          {{2560, 0}, "C"}},
         {{QRect(2000, 1000, 380, 200), "A"},
          {QRect(-1000, 1500, 380, 200), "B"},
          {QRect(4000, 500, 380, 200), "C"}}},
        {"scale 1.25, an unnamed primary above left",
         {{"", QRect(-1600, -900, 1600, 900), 120},
          {"L", QRect(0, 0, 1920, 1080), 120},
          {"R", QRect(1920, -200, 2560, 1440), 96}},
         {"-1600,-900", "L", "R"},
         {"Monitor 1 — 1600×900 — Primary — Left", "Monitor 2 — 1920×1080 — Center",
          "Monitor 3 — 2560×1440 — Right"},
         {{{-5000, -5000}, ""}, {{1919, 1079}, "L"}, {{1920, 1079}, "R"}, {{500, 3000}, "L"}},
         {{QRect(-1200, -500, 380, 200), ""}, {QRect(1500, 800, 381, 201), "L"}}},
    };
    for (const ScreenSet& set : sets) {
        SCOPED_TRACE(set.name);
        const QJsonObject report = probe(set);
        const QJsonArray screens = report["screens"].toArray();
        const QJsonArray options = report["options"].toArray();
        ASSERT_EQ(screens.size(), set.screens.size());
        ASSERT_EQ(options.size(), set.screens.size());
        for (qsizetype i = 0; i < screens.size(); ++i) {
            const QJsonObject screen = screens[i].toObject();
            const QRect native = set.screens[i].native;
            SCOPED_TRACE(set.screens[i].name);
            EXPECT_EQ(screen["scale"].toDouble(), set.screens[i].dpi / 96.0);
            EXPECT_EQ(screen["physical"].toArray(), rect(native));
            EXPECT_EQ(screen["workArea"].toArray(), rect(native)); // no panels here
            const QJsonObject info = screen["monitorInfo"].toObject();
            EXPECT_EQ(info["position"].toObject(),
                      (QJsonObject{{"x", native.x()}, {"y", native.y()}}));
            EXPECT_EQ(info["size"].toObject(),
                      (QJsonObject{{"width", native.width()}, {"height", native.height()}}));
            // The page derives the same id from the window service's report.
            const QJsonObject position = info["position"].toObject();
            const QString fromWindowService =
                info["name"].toString().isEmpty()
                    ? QStringLiteral("%1,%2").arg(position["x"].toInt()).arg(position["y"].toInt())
                    : info["name"].toString();
            const QJsonObject option = options[i].toObject();
            EXPECT_EQ(option["id"].toString(), fromWindowService);
            EXPECT_EQ(option["id"].toString(), set.ids[i]);
            EXPECT_EQ(option["label"].toString(), set.labels[i]);
            EXPECT_EQ(option["width"].toInt(), native.width());
            EXPECT_EQ(option["height"].toInt(), native.height());
        }
        const QJsonArray anchors = report["anchors"].toArray();
        ASSERT_EQ(anchors.size(), set.anchors.size());
        for (qsizetype i = 0; i < anchors.size(); ++i) {
            const Anchor& anchor = set.anchors[i];
            SCOPED_TRACE(QStringLiteral("anchor %1,%2")
                             .arg(anchor.point.x())
                             .arg(anchor.point.y())
                             .toStdString());
            const QJsonObject answer = anchors[i].toObject();
            EXPECT_EQ(answer["screen"].toString(), anchor.screen);
            const auto screen =
                std::find_if(set.screens.begin(), set.screens.end(), [&anchor](const Screen& s) {
                    return QLatin1String(s.name) == QLatin1String(anchor.screen);
                });
            const QRect area = screen->native;
            EXPECT_EQ(answer["workArea"].toObject(), (QJsonObject{{"x", area.x()},
                                                                  {"y", area.y()},
                                                                  {"width", area.width()},
                                                                  {"height", area.height()}}));
        }
        const QJsonArray windows = report["windows"].toArray();
        ASSERT_EQ(windows.size(), set.placements.size());
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const QJsonObject window = windows[i].toObject();
            SCOPED_TRACE(i);
            EXPECT_EQ(window["screen"].toString(), set.placements[i].screen);
            EXPECT_EQ(window["physical"].toArray(), rect(set.placements[i].target));
        }
    }
}

} // namespace
