#pragma once

// The desktop panel's side of the tray, on the test's session bus: a fake StatusNotifierWatcher
// (python3-dbusmock) and a reader of the item that registers with it.

#include "tests/private_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <optional>

namespace statusnotifier {

inline const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

inline QDBusMessage call(QDBusMessage message) {
    return QDBusConnection::sessionBus().call(message, QDBus::BlockWithGui, 5000);
}

inline QVariant property(const QString& service, const QString& path, const QString& interface,
                         const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    return call(get).arguments().value(0).value<QDBusVariant>().variant();
}

// The panel's StatusNotifierWatcher, with a host registered.
class FakeWatcher {
public:
    // Gone with its name, so that the next test's watcher is not taken for it.
    ~FakeWatcher() { stop(); }

    // Returns once it owns its name.
    bool start() {
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                        QStringLiteral("--template"), QStringLiteral(STATUS_NOTIFIER_WATCHER)});
        return process_.waitForStarted() && QTest::qWaitFor([] { return owned(); }, 15000);
    }

    // Returns once its name is gone.
    bool stop() {
        testbus::PrivateBus::stop(process_);
        return QTest::qWaitFor([] { return !owned(); }, 5000);
    }

    static bool owned() {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(kWatcher);
    }

    // The bus names of the items registered so far.
    static QStringList items() {
        return property(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                        QStringLiteral("RegisteredStatusNotifierItems"))
            .toStringList();
    }

    // The item that registers first, once it did; empty when none did in time.
    static QString waitForItem() {
        if (!QTest::qWaitFor([] { return !items().isEmpty(); }, 10000))
            return {};
        return items().value(0);
    }

private:
    QProcess process_;
};

// One entry of the item's exported menu.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }

    // The entry at the end of a path of labels, or none.
    const MenuNode* find(const QStringList& labels) const {
        const MenuNode* node = this;
        for (const QString& label : labels) {
            const auto it =
                std::find_if(node->children.cbegin(), node->children.cend(),
                             [&label](const MenuNode& c) { return c.label() == label; });
            if (it == node->children.cend())
                return nullptr;
            node = &*it;
        }
        return node;
    }

    // The entries one per line: "-" for a separator, "[x] " or "[ ] " before a check item and
    // " >" after a submenu, which is followed by its entries indented.
    QStringList describe(const QString& indent = {}) const {
        QStringList out;
        for (const MenuNode& c : children) {
            if (c.properties.value(QStringLiteral("type")) == QStringLiteral("separator")) {
                out << indent + QStringLiteral("-");
                continue;
            }
            QString line = indent;
            if (c.properties.contains(QStringLiteral("toggle-type")))
                line += c.properties.value(QStringLiteral("toggle-state")).toInt() == 1
                            ? QStringLiteral("[x] ")
                            : QStringLiteral("[ ] ");
            line += c.label();
            if (c.properties.value(QStringLiteral("children-display")) == QStringLiteral("submenu"))
                line += QStringLiteral(" >");
            out << line;
            out << c.describe(indent + QStringLiteral("  "));
        }
        return out;
    }
};

inline MenuNode readNode(const QDBusArgument& arg) {
    MenuNode node;
    arg.beginStructure();
    arg >> node.id >> node.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        node.children << readNode(child.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    return node;
}

// The registered StatusNotifierItem as a panel sees it.
class TrayItem {
public:
    explicit TrayItem(QString service)
        : service_(std::move(service)) {}

    QString tooltip() const {
        const QDBusArgument arg = itemProperty("ToolTip").value<QDBusArgument>();
        QString icon, title, subtitle;
        arg.beginStructure();
        arg >> icon;
        readPictures(arg);
        arg >> title >> subtitle;
        arg.endStructure();
        return title;
    }

    // The 32 x 32 picture of the icon, or a null image.
    QImage picture() const {
        const QDBusArgument arg = itemProperty("IconPixmap").value<QDBusArgument>();
        for (const QImage& picture : readPictures(arg))
            if (picture.size() == QSize(32, 32))
                return picture;
        return {};
    }

    MenuNode layout() const {
        QDBusMessage get = menuCall("GetLayout");
        get << 0 << -1 << QStringList();
        const QDBusMessage reply = call(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return readNode(reply.arguments().value(1).value<QDBusArgument>());
    }

    enum class Answer { Wait, DoNotWait };

    // A click on the entry at the end of the path; false when there is no such entry. Not
    // waiting for the answer suits a click that ends the program.
    bool click(const QStringList& labels, Answer answer = Answer::Wait) const {
        const MenuNode* node = layout().find(labels);
        if (!node)
            return false;
        QDBusMessage event = menuCall("Event");
        event << node->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
              << 0u;
        if (answer == Answer::DoNotWait)
            return QDBusConnection::sessionBus().send(event);
        return call(event).type() == QDBusMessage::ReplyMessage;
    }

    // Activate (primary click), SecondaryActivate (middle click) or ContextMenu at a point.
    bool press(const char* method) const {
        QDBusMessage press = QDBusMessage::createMethodCall(
            service_, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(method));
        press << 10 << 10;
        return call(press).type() == QDBusMessage::ReplyMessage;
    }

private:
    QVariant itemProperty(const char* name) const {
        return property(service_, QStringLiteral("/StatusNotifierItem"),
                        QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(name));
    }

    QDBusMessage menuCall(const char* method) const {
        return QDBusMessage::createMethodCall(service_, QStringLiteral("/MenuBar"),
                                              QStringLiteral("com.canonical.dbusmenu"),
                                              QString::fromLatin1(method));
    }

    // An array of (width, height, ARGB32 pixels in network byte order).
    static QList<QImage> readPictures(const QDBusArgument& arg) {
        QList<QImage> out;
        arg.beginArray();
        while (!arg.atEnd()) {
            int width = 0, height = 0;
            QByteArray data;
            arg.beginStructure();
            arg >> width >> height >> data;
            arg.endStructure();
            QImage picture(width, height, QImage::Format_ARGB32);
            if (data.size() == qsizetype(width) * height * 4)
                qFromBigEndian<quint32>(data.constData(), qsizetype(width) * height,
                                        picture.bits());
            out << picture;
        }
        arg.endArray();
        return out;
    }

    QString service_;
};

} // namespace statusnotifier
