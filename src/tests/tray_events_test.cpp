#include "qt_printers.h"
#include "test_app.h"
#include "tests/private_bus.h"

#include "tray/tray_events.h"

#include "core/bridge.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using framework::Application;

// The monitor item's id carries the monitor's id as it is; ids of no item send nothing.
TEST(TrayEvents, AMonitorIdIsSentAsItIsAndOtherIdsAreIgnored) {
    testbus::PrivateBus bus;
    const int code =
        testapp::runWithWindows(bus.connection(), manifest::windows(), [](Application& app) {
            app.events().listen("main", "tray:set-toast-monitor");
            QStringList heard;
            QObject::connect(app.window("main")->bridge(), &framework::Bridge::event,
                             app.window("main"),
                             [&heard](const QString& name, const QJsonDocument& payload) {
                                 heard << name + " " + payload.object().value("v").toString();
                             });
            struct Row {
                const char* id;
                const char* heard; // nullptr: nothing
            };
            for (const Row& row :
                 {Row{"tray-monitor:DP-1", "DP-1"},
                  Row{"tray-monitor:\\\\.\\DISPLAY1", "\\\\.\\DISPLAY1"},
                  Row{"tray-monitor:a:b:c", "a:b:c"}, Row{"tray-monitor:-1920,0", "-1920,0"},
                  Row{"tray-monitor:tray-monitor:x", "tray-monitor:x"},
                  Row{"tray-monitor-auto", "auto"}, Row{"tray-monitor", nullptr},
                  Row{"tray-snooze", nullptr}, Row{"tray-monitor-", nullptr},
                  Row{"Tray-Monitor:DP-1", nullptr}, Row{"", nullptr}}) {
                SCOPED_TRACE(row.id);
                heard.clear();
                on_tray_menu_event(app, QString::fromUtf8(row.id));
                EXPECT_EQ(heard, row.heard ? QStringList{QStringLiteral("tray:set-toast-monitor ") +
                                                         QString::fromUtf8(row.heard)}
                                           : QStringList{});
            }
            return true;
        });
    EXPECT_EQ(code, testapp::kEndedByTest);
}

} // namespace
