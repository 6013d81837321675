#pragma once

// A session bus of the test's own (dbus-daemon) with, on demand, python3-dbusmock standing in for
// the desktop's notification daemon. Shared by the framework's and the program's tests.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace testbus {

class PrivateBus {
public:
    PrivateBus() {
        // No service activation: only what a test starts owns a name.
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                  "</policy></busconfig>")
                       .arg(dir_.path())
                       .toUtf8());
        file.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000))
            return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        name_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        connection_ =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, name_));
    }

    ~PrivateBus() {
        stopNotificationDaemon();
        connection_.reset();
        QDBusConnection::disconnectFromBus(name_);
        stop(daemon_);
    }

    bool connected() const { return connection_ && connection_->isConnected(); }
    QDBusConnection connection() const { return *connection_; }
    // For a helper process of the test's own (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return address_; }

    // The mock daemon with the given capabilities ("" keeps the template's, which include
    // body-markup). Returns once it owns org.freedesktop.Notifications.
    bool startNotificationDaemon(const QString& capabilities = {}) {
        QStringList args{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                         QStringLiteral("--template"), QStringLiteral("notification_daemon")};
        if (!capabilities.isNull())
            args << QStringLiteral("-p")
                 << QString::fromUtf8(
                        QJsonDocument(QJsonObject{{"capabilities", capabilities}}).toJson());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(env);
        mock_.start(QStringLiteral("/usr/bin/python3"), args);
        return mock_.waitForStarted() && QTest::qWaitFor([this] { return daemonOwned(); }, 15000);
    }

    void stopNotificationDaemon() { stop(mock_); }

    bool daemonOwned() const {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << QStringLiteral("org.freedesktop.Notifications");
        const QDBusMessage reply = connection_->call(ask);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // The arguments of every call of `method` the mock daemon received, oldest first.
    QList<QVariantList> calls(const QString& method) const {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
        ask << method;
        const QDBusMessage reply = connection_->call(ask);
        QList<QVariantList> out;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return out;
        const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong timestamp = 0;
            QVariantList args;
            list.beginStructure();
            list >> timestamp;
            list.beginArray();
            while (!list.atEnd()) {
                QDBusVariant value;
                list >> value;
                args << value.variant();
            }
            list.endArray();
            list.endStructure();
            out << args;
        }
        list.endArray();
        return out;
    }

    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished();
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess mock_;
    QString address_;
    QString name_;
    std::unique_ptr<QDBusConnection> connection_;
};

} // namespace testbus
