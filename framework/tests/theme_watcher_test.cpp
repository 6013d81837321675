#include "private_bus.h"

#include "core/theme_watcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using framework::ThemeWatcher;

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

class ThemeWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.connected()) << "dbus-daemon did not start"; }

    void TearDown() override { testbus::PrivateBus::stop(portal); }

    // A mock settings portal whose Read answers `scheme` for the appearance key in the shape the
    // real portal uses (a variant holding a variant holding a uint) and NotFound for any other.
    bool startPortal(uint scheme) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        portal.setProcessEnvironment(env);
        portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), kPortal, kPortalPath,
                      QStringLiteral("org.freedesktop.portal.Settings")});
        if (!portal.waitForStarted() || !QTest::qWaitFor([this] { return portalOwned(); }, 15000))
            return false;
        const QString code =
            QStringLiteral("if tuple(args) != ('%1', '%2'):\n"
                           "    raise dbus.exceptions.DBusException('no such setting',\n"
                           "        name='org.freedesktop.portal.Error.NotFound')\n"
                           "ret = dbus.UInt32(%3, variant_level=2)\n")
                .arg(kAppearance, kColorScheme)
                .arg(scheme);
        return mock(QStringLiteral("AddMethod"), {QString(), QStringLiteral("Read"),
                                                  QStringLiteral("ss"), QStringLiteral("v"), code});
    }

    bool portalOwned() const {
        QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << kPortal;
        const QDBusMessage reply = bus.connection().call(ask);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // The real portal's signal carries the value in one variant.
    bool emitSettingChanged(const QString& group, const QString& key, uint scheme) {
        const QVariantList args{group, key, scheme};
        return mock(QStringLiteral("EmitSignal"), {QString(), QStringLiteral("SettingChanged"),
                                                   QStringLiteral("ssv"), QVariant(args)});
    }

    bool mock(const QString& method, const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(args);
        const QDBusMessage reply = bus.connection().call(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    static bool waitAnswered(const ThemeWatcher& watcher) {
        return QTest::qWaitFor([&watcher] { return watcher.answered(); }, 10000);
    }

    testbus::PrivateBus bus;
    QProcess portal;
};

struct InitialCase {
    const char* name;
    uint scheme;
    const char* theme;
};

void PrintTo(const InitialCase& c, std::ostream* os) {
    *os << c.name;
}

class InitialSchemeTest : public ThemeWatcherTest,
                          public ::testing::WithParamInterface<InitialCase> {};

TEST_P(InitialSchemeTest, ReadsTheSchemeOnce) {
    ASSERT_TRUE(startPortal(GetParam().scheme));
    ThemeWatcher watcher(nullptr, bus.connection());
    QSignalSpy ready(&watcher, &ThemeWatcher::ready);
    QSignalSpy changed(&watcher, &ThemeWatcher::changed);
    ASSERT_TRUE(waitAnswered(watcher));
    EXPECT_EQ(watcher.theme(), QString::fromLatin1(GetParam().theme));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(changed.count(), 0); // the first answer is not a change
}

INSTANTIATE_TEST_SUITE_P(
    ThemeWatcher, InitialSchemeTest,
    ::testing::Values(InitialCase{"Dark", 1, "dark"}, InitialCase{"Light", 2, "light"},
                      InitialCase{"NoPreference", 0, ""}, InitialCase{"Unknown", 3, ""}),
    [](const ::testing::TestParamInfo<InitialCase>& info) { return std::string(info.param.name); });

TEST_F(ThemeWatcherTest, WithoutPortalAnswersNoPreference) {
    ThemeWatcher watcher(nullptr, bus.connection());
    QSignalSpy ready(&watcher, &ThemeWatcher::ready);
    ASSERT_TRUE(waitAnswered(watcher));
    EXPECT_EQ(watcher.theme(), QString());
    EXPECT_EQ(ready.count(), 1);
}

struct Setting {
    QString group;
    QString key;
    uint scheme;
};

struct ChangeCase {
    const char* name;
    uint initial;
    QList<Setting> signalled;
    QStringList changes;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingChangedTest : public ThemeWatcherTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

// Signals from one sender arrive in order, so each case ends with a change that proves every
// signal before it has been handled.
TEST_P(SettingChangedTest, FollowsTheAppearanceKeyOnly) {
    const ChangeCase& c = GetParam();
    ASSERT_TRUE(startPortal(c.initial));
    ThemeWatcher watcher(nullptr, bus.connection());
    QSignalSpy changed(&watcher, &ThemeWatcher::changed);
    ASSERT_TRUE(waitAnswered(watcher));

    for (const Setting& s : c.signalled)
        ASSERT_TRUE(emitSettingChanged(s.group, s.key, s.scheme));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() >= c.changes.size(); }, 10000));

    QStringList seen;
    for (const QList<QVariant>& args : changed)
        seen << args.value(0).toString();
    EXPECT_EQ(seen, c.changes);
    EXPECT_EQ(watcher.theme(), c.changes.last());
}

INSTANTIATE_TEST_SUITE_P(
    ThemeWatcher, SettingChangedTest,
    ::testing::Values(ChangeCase{"ToLight", 1, {{kAppearance, kColorScheme, 2}}, {"light"}},
                      ChangeCase{"ToNoPreference", 2, {{kAppearance, kColorScheme, 0}}, {""}},
                      ChangeCase{"EachChangeOnce",
                                 0,
                                 {{kAppearance, kColorScheme, 1}, {kAppearance, kColorScheme, 2}},
                                 {"dark", "light"}},
                      ChangeCase{"OtherGroupOrKeyIgnored",
                                 1,
                                 {{QStringLiteral("org.gnome.desktop.interface"), kColorScheme, 2},
                                  {kAppearance, QStringLiteral("contrast"), 2},
                                  {kAppearance, kColorScheme, 0}},
                                 {""}},
                      ChangeCase{"SameValueSilent",
                                 1,
                                 {{kAppearance, kColorScheme, 1}, {kAppearance, kColorScheme, 2}},
                                 {"light"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
