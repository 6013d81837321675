#include "monitors/monitor_options.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    QList<MonitorRecord> monitors;
    std::optional<MonitorRecord> primary;
    QStringList ids;
    QStringList labels;
    QList<bool> primaries;
};

MonitorRecord at(const char* name, qint32 x, qint32 y, quint32 width = 1920,
                 quint32 height = 1080) {
    return {QString::fromUtf8(name), x, y, width, height};
}

TEST(MonitorOptions, IdsLabelsAndPrimaryOverScreenLists) {
    const MonitorRecord wide = at("DP-1", 0, 0, 2560, 1440);
    const QList<Case> cases{
        {"one primary",
         {at("HDMI-1", 0, 0)},
         at("HDMI-1", 0, 0),
         {"HDMI-1"},
         {"Monitor 1 — 1920×1080 — Primary"},
         {true}},
        {"x 0 listed before x -1920",
         {at("A", 0, 0), at("B", -1920, 0)},
         at("A", 0, 0),
         {"A", "B"},
         {"Monitor 1 — 1920×1080 — Primary — Right", "Monitor 2 — 1920×1080 — Left"},
         {true, false}},
        {"equal x keep list order",
         {at("upper", 0, 0), at("lower", 0, 1080)},
         std::nullopt,
         {"upper", "lower"},
         {"Monitor 1 — 1920×1080 — Left", "Monitor 2 — 1920×1080 — Right"},
         {false, false}},
        {"four side by side, listed out of order",
         {at("c1", 1920, 0), at("l", -1920, 0), at("r", 3840, 0), at("c0", 0, 0)},
         at("c0", 0, 0),
         {"c1", "l", "r", "c0"},
         {"Monitor 1 — 1920×1080 — Center", "Monitor 2 — 1920×1080 — Left",
          "Monitor 3 — 1920×1080 — Right", "Monitor 4 — 1920×1080 — Primary — Center"},
         {false, false, false, true}},
        {"three, the first primary",
         {wide, at("DP-2", -1920, 200), at("DP-3", 2560, 0)},
         wide,
         {"DP-1", "DP-2", "DP-3"},
         {"Monitor 1 — 2560×1440 — Primary — Center", "Monitor 2 — 1920×1080 — Left",
          "Monitor 3 — 1920×1080 — Right"},
         {true, false, false}},
        {"no primary",
         {at("A", 0, 0), at("B", 1920, 0)},
         std::nullopt,
         {"A", "B"},
         {"Monitor 1 — 1920×1080 — Left", "Monitor 2 — 1920×1080 — Right"},
         {false, false}},
        {"no name gives x,y; the primary is matched by position",
         {at("", -1920, 0), at("", 0, -1080, 1280, 1024), at("named", 0, 0)},
         at("other name", 0, -1080),
         {"-1920,0", "0,-1080", "named"},
         {"Monitor 1 — 1920×1080 — Left", "Monitor 2 — 1280×1024 — Primary — Center",
          "Monitor 3 — 1920×1080 — Right"},
         {false, true, false}},
        {"none", {}, std::nullopt, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MonitorOption> options = build_monitor_options(c.monitors, c.primary);
        ASSERT_EQ(options.size(), c.monitors.size());
        for (qsizetype i = 0; i < options.size(); ++i) {
            EXPECT_EQ(options[i].id, c.ids[i]);
            EXPECT_EQ(options[i].label, c.labels[i]);
            EXPECT_EQ(options[i].primary, c.primaries[i]);
            EXPECT_EQ(options[i].width, c.monitors[i].width);
            EXPECT_EQ(options[i].height, c.monitors[i].height);
        }
    }
}

TEST(MonitorOptions, AnEmptyOrInvertedWorkAreaHasNoSize) {
    EXPECT_EQ(work_area_of(QRect(-1920, 27, 1920, 1053)).toJson(),
              (QJsonObject{{"x", -1920}, {"y", 27}, {"width", 1920}, {"height", 1053}}));
    EXPECT_EQ(work_area_of(QRect(QPoint(100, 50), QPoint(40, 400))).toJson(),
              (QJsonObject{{"x", 100}, {"y", 50}, {"width", 0}, {"height", 351}}));
    EXPECT_EQ(work_area_of(QRect(10, 10, 0, -5)).toJson(),
              (QJsonObject{{"x", 10}, {"y", 10}, {"width", 0}, {"height", 0}}));
}

} // namespace
