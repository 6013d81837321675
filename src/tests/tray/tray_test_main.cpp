#include "tests/private_bus.h"

#include <QApplication>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <cstdio>

// The tray reaches a desktop panel only on X11 and only over the session bus, which a process
// opens once: the tests make that a bus of their own before anything opens it.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testbus::PrivateBus bus;
    if (!bus.connected()) {
        std::fputs("tray tests: dbus-daemon did not start\n", stderr);
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const QString session = QDBusConnection::sessionBus().baseService();
    if (!bus.connection().interface()->isServiceRegistered(session)) {
        std::fputs("tray tests: the session bus was opened before the private one\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
