#include "private_bus.h"
#include "reply_capture.h"
#include "service_harness.h"

#include "core/builder.h"
#include "services/notification/desktop_notifier.h"
#include "services/notification/notification_service.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using framework::DesktopNotification;
using framework::DesktopNotifier;
using framework::NotificationService;

namespace {

// Waits for one notifier answer; empty text on success.
struct Outcome {
    bool done = false;
    QString error;
};

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.connected()) << "dbus-daemon did not start"; }

    std::shared_ptr<Outcome> notify(DesktopNotifier& notifier, const DesktopNotification& n) {
        auto outcome = std::make_shared<Outcome>();
        notifier.notify(n, [outcome](const QString& error) {
            outcome->done = true;
            outcome->error = error;
        });
        return outcome;
    }
    static bool wait(const std::shared_ptr<Outcome>& o) {
        return QTest::qWaitFor([o] { return o->done; }, 10000);
    }

    testbus::PrivateBus bus;
};

TEST_F(NotifierTest, SendsOnlyNameSummaryBodyAndUrgency) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    DesktopNotifier notifier(bus.connection(), nullptr);
    const auto outcome = notify(notifier, {"Sample", "Title", "Body", uchar(1)});
    ASSERT_TRUE(wait(outcome));
    EXPECT_EQ(outcome->error, QString());

    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), 1);
    const QVariantList& a = calls[0];
    ASSERT_EQ(a.size(), 8);
    EXPECT_EQ(a[0].toString(), "Sample");
    EXPECT_EQ(a[1].toUInt(), 0u);   // replaces nothing
    EXPECT_EQ(a[2].toString(), ""); // no icon
    EXPECT_EQ(a[3].toString(), "Title");
    EXPECT_EQ(a[4].toString(), "Body");
    EXPECT_TRUE(a[5].toStringList().isEmpty()); // no actions
    const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
    EXPECT_EQ(hints.keys(), QStringList{"urgency"});
    EXPECT_EQ(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(a[7].metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(a[7].toInt(), -1);
}

TEST_F(NotifierTest, NamesTheProgramsDesktopEntryAndItsIcon) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    QGuiApplication::setDesktopFileName(QStringLiteral("net.sample.app"));
    DesktopNotifier notifier(bus.connection(), nullptr);
    const auto outcome = notify(notifier, {"Sample", "Title", "Body", uchar(2)});
    ASSERT_TRUE(wait(outcome));
    QGuiApplication::setDesktopFileName({});
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][2].toString(), "net.sample.app");
    const QVariantMap hints = qdbus_cast<QVariantMap>(calls[0][6]);
    EXPECT_EQ(hints.value("desktop-entry").toString(), "net.sample.app");
    EXPECT_EQ(hints.value("urgency").toInt(), 2);
}

TEST_F(NotifierTest, WithoutUrgencyNoHintIsSent) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    DesktopNotifier notifier(bus.connection(), nullptr);
    ASSERT_TRUE(wait(notify(notifier, {"Sample", "T", "B", std::nullopt})));
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(qdbus_cast<QVariantMap>(calls[0][6]).isEmpty());
}

// A body from any sender must not become links or remote images on a markup daemon.
TEST_F(NotifierTest, EscapesTheBodyOnlyWhereTheDaemonRendersMarkup) {
    const QString body = QStringLiteral("<a href=\"x\">A & B</a> <img src=\"http://h/i\"/>");
    const QString escaped =
        QStringLiteral("&lt;a href=\"x\"&gt;A &amp; B&lt;/a&gt; &lt;img src=\"http://h/i\"/&gt;");
    struct Row {
        QString capabilities;
        QString expected;
    };
    for (const Row& row :
         {Row{QStringLiteral("body body-markup"), escaped}, Row{QStringLiteral("body"), body}}) {
        testbus::PrivateBus own;
        ASSERT_TRUE(own.startNotificationDaemon(row.capabilities));
        DesktopNotifier notifier(own.connection(), nullptr);
        ASSERT_TRUE(wait(notify(notifier, {"Sample", "<b>T</b>", body, std::nullopt})));
        const QList<QVariantList> calls = own.calls("Notify");
        ASSERT_EQ(calls.size(), 1) << row.capabilities.toStdString();
        EXPECT_EQ(calls[0][4].toString(), row.expected) << row.capabilities.toStdString();
        EXPECT_EQ(calls[0][3].toString(), "<b>T</b>"); // the summary is never markup
    }
}

TEST_F(NotifierTest, AsksForCapabilitiesOnceAcrossConcurrentAndLaterCalls) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    DesktopNotifier notifier(bus.connection(), nullptr);
    const auto first = notify(notifier, {"S", "1", "a", std::nullopt});
    const auto second = notify(notifier, {"S", "2", "b", std::nullopt});
    ASSERT_TRUE(wait(first));
    ASSERT_TRUE(wait(second));
    ASSERT_TRUE(wait(notify(notifier, {"S", "3", "c", std::nullopt})));
    EXPECT_EQ(bus.calls("GetCapabilities").size(), 1);
    QStringList summaries;
    for (const QVariantList& call : bus.calls("Notify"))
        summaries << call[3].toString();
    EXPECT_EQ(summaries, (QStringList{"1", "2", "3"}));
}

TEST_F(NotifierTest, WithoutADaemonFailsWithTheBusErrorAndAsksAgainLater) {
    DesktopNotifier notifier(bus.connection(), nullptr);
    const auto outcome = notify(notifier, {"S", "T", "B", std::nullopt});
    ASSERT_TRUE(wait(outcome));
    EXPECT_TRUE(outcome->error.contains("org.freedesktop.Notifications"))
        << outcome->error.toStdString();

    bool present = true;
    bool answered = false;
    notifier.daemonPresent([&](bool p, const QString& error) {
        answered = true;
        present = p;
        EXPECT_EQ(error, QString());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    EXPECT_FALSE(present);

    // A daemon that starts later is used: the failed capability query was not kept.
    ASSERT_TRUE(bus.startNotificationDaemon());
    const auto later = notify(notifier, {"S", "T", "B", std::nullopt});
    ASSERT_TRUE(wait(later));
    EXPECT_EQ(later->error, QString());
}

// A daemon started in place of another may render markup where the first did not.
TEST_F(NotifierTest, AsksANewDaemonForItsCapabilities) {
    DesktopNotifier notifier(bus.connection(), nullptr);
    QSignalSpy changes(&notifier, &DesktopNotifier::daemonChanged);
    ASSERT_TRUE(bus.startNotificationDaemon(QStringLiteral("body")));
    ASSERT_TRUE(wait(notify(notifier, {"S", "T", "a < b", std::nullopt})));
    bus.stopNotificationDaemon();
    ASSERT_TRUE(bus.startNotificationDaemon(QStringLiteral("body body-markup")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() >= 3; }, 5000));
    EXPECT_EQ(changes.takeLast().value(0), QVariant(true));
    ASSERT_TRUE(wait(notify(notifier, {"S", "T", "a < b", std::nullopt})));
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last()[4].toString(), "a &lt; b");
}

TEST(DesktopNotifierMarkup, EscapesTheThreeMarkupCharacters) {
    EXPECT_EQ(DesktopNotifier::escapeMarkup("a<b>&c\"d'e"), "a&lt;b&gt;&amp;c\"d'e");
    EXPECT_EQ(DesktopNotifier::escapeMarkup("&amp;"), "&amp;amp;");
    EXPECT_EQ(DesktopNotifier::escapeMarkup(""), "");
}

// The service as a page reaches it, with its decision file in a folder of the test's own.
class NotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.connected());
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    std::unique_ptr<framework::Application> makeApp() {
        auto service = std::make_unique<NotificationService>(bus.connection());
        service->setPrompt([this](QWidget*, const QString& product, auto answer) {
            prompts << product;
            pendingAnswer = std::move(answer);
        });
        framework::AppContext context;
        context.config.productName = QStringLiteral("Sample");
        context.capabilities = {
            {QStringLiteral("default"), {QStringLiteral("main")}, {{"notification:default", {}}}}};
        framework::Builder builder;
        builder.plugin(std::move(service));
        QString error;
        auto app = builder.build(std::move(context), &error);
        EXPECT_TRUE(app) << error.toStdString();
        return app;
    }

    std::shared_ptr<testreply::Answer> call(framework::Application& app, const QString& command,
                                            const QJsonObject& args = {}) {
        auto answer = std::make_shared<testreply::Answer>();
        app.dispatch({QStringLiteral("main"), command, args, {}, 1}, testreply::into(answer));
        return answer;
    }

    QJsonValue answerOf(framework::Application& app, const QString& command,
                        const QJsonObject& args = {}) {
        const auto answer = call(app, command, args);
        EXPECT_TRUE(answer->wait()) << command.toStdString();
        EXPECT_TRUE(answer->ok) << answer->value.toString().toStdString();
        return answer->value;
    }

    QByteArray decisionFile() const {
        QFile file(NotificationService::permissionFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testbus::PrivateBus bus;
    QTemporaryDir config;
    QStringList prompts;
    std::function<void(bool)> pendingAnswer;
};

TEST_F(NotificationServiceTest, GrantedWhileADaemonOwnsTheName) {
    auto app = makeApp();
    EXPECT_EQ(answerOf(*app, "notification|is_permission_granted"), QJsonValue(false));
    ASSERT_TRUE(bus.startNotificationDaemon());
    EXPECT_EQ(answerOf(*app, "notification|is_permission_granted"), QJsonValue(true));
    bus.stopNotificationDaemon();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !bus.daemonOwned(); }, 5000));
    EXPECT_EQ(answerOf(*app, "notification|is_permission_granted"), QJsonValue(false));
}

// "denied" only for the user's refusal; no daemon is a state of its own.
TEST_F(NotificationServiceTest, TheStateTellsARefusalFromAMissingDaemon) {
    struct Row {
        const char* decision; // nullptr: never asked
        bool daemon;
        const char* state;
    };
    for (const Row& row : {Row{nullptr, false, "unavailable"}, Row{nullptr, true, "granted"},
                           Row{"granted", false, "unavailable"}, Row{"granted", true, "granted"},
                           Row{"denied", true, "denied"}, Row{"denied", false, "denied"}}) {
        SCOPED_TRACE(std::string(row.decision ? row.decision : "never asked") +
                     (row.daemon ? " with a daemon" : " without a daemon"));
        testbus::PrivateBus own;
        QFile::remove(NotificationService::permissionFile());
        if (row.decision) {
            QFile file(NotificationService::permissionFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(R"({"permission":")") + row.decision + "\"}");
        }
        if (row.daemon)
            ASSERT_TRUE(own.startNotificationDaemon());
        NotificationService service(own.connection());
        testservice::Harness harness(service);
        const auto answer = harness.call(QStringLiteral("notification|permission_state"), {});
        ASSERT_TRUE(answer->wait());
        EXPECT_TRUE(answer->ok);
        EXPECT_EQ(answer->value, QJsonValue(row.state));
    }
}

TEST_F(NotificationServiceTest, PagesHearWhenADaemonComesOrGoesAndWhenTheUserAnswers) {
    NotificationService service(bus.connection());
    std::function<void(bool)> answerPrompt;
    service.setPrompt([&](QWidget*, const QString&, auto answer) { answerPrompt = answer; });
    testservice::Harness harness(service);
    const auto states = [&harness] {
        QStringList out;
        for (const testservice::Emitted& e : harness.emitted) {
            EXPECT_EQ(e.window, "*");
            EXPECT_EQ(e.event, NotificationService::stateChangedEvent());
            out << e.payload.toString();
        }
        return out;
    };
    ASSERT_TRUE(bus.startNotificationDaemon());
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.emitted.size() == 1; }, 5000));
    const auto request = harness.call(QStringLiteral("notification|request_permission"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(answerPrompt); }, 5000));
    answerPrompt(false);
    ASSERT_TRUE(request->wait());
    bus.stopNotificationDaemon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.emitted.size() == 3; }, 5000));
    EXPECT_EQ(states(), (QStringList{"granted", "denied", "denied"}));

    // A page may not pretend to be the host.
    EXPECT_TRUE(harness.events().hostOnly(NotificationService::stateChangedEvent()));
}

TEST_F(NotificationServiceTest, ADaemonThatGoesAwayIsReportedUnavailable) {
    NotificationService service(bus.connection());
    testservice::Harness harness(service);
    ASSERT_TRUE(bus.startNotificationDaemon());
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.emitted.size() == 1; }, 5000));
    bus.stopNotificationDaemon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.emitted.size() == 2; }, 5000));
    EXPECT_EQ(harness.emitted[0].payload, QJsonValue("granted"));
    EXPECT_EQ(harness.emitted[1].payload, QJsonValue("unavailable"));
}

TEST_F(NotificationServiceTest, RequestWithoutADaemonIsUnavailableAndNotRecorded) {
    auto app = makeApp();
    EXPECT_EQ(answerOf(*app, "notification|request_permission"), QJsonValue("unavailable"));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(decisionFile().isEmpty());
}

TEST_F(NotificationServiceTest, TheUsersAnswerIsAskedOnceAndKeptAcrossRestarts) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    struct Row {
        bool allow;
        const char* state;
        bool granted;
    };
    for (const Row& row : {Row{true, "granted", true}, Row{false, "denied", false}}) {
        QFile::remove(NotificationService::permissionFile());
        prompts.clear();
        {
            auto app = makeApp();
            const auto first = call(*app, "notification|request_permission");
            const auto second = call(*app, "notification|request_permission");
            ASSERT_TRUE(QTest::qWaitFor([this] { return bool(pendingAnswer); }, 10000));
            QTest::qWait(50);
            EXPECT_FALSE(first->done);
            std::exchange(pendingAnswer, nullptr)(row.allow);
            for (const auto& answer : {first, second}) {
                ASSERT_TRUE(answer->wait());
                EXPECT_EQ(answer->value, QJsonValue(row.state));
            }
            EXPECT_EQ(prompts, QStringList{"Sample"}); // one question for both calls
        }
        EXPECT_EQ(decisionFile(), QByteArray(R"({"permission":")") + row.state + "\"}");

        auto restarted = makeApp();
        EXPECT_EQ(answerOf(*restarted, "notification|request_permission"), QJsonValue(row.state));
        EXPECT_EQ(answerOf(*restarted, "notification|is_permission_granted"),
                  QJsonValue(row.granted));
        EXPECT_EQ(prompts.size(), 1) << "asked again after the answer was recorded";
    }
}

TEST_F(NotificationServiceTest, RefusedNotificationsAreNotSent) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    QFile file(NotificationService::permissionFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"permission":"denied"})");
    file.close();
    auto app = makeApp();
    const auto answer = call(*app, "notification|notify", {{"title", "T"}, {"body", "B"}});
    ASSERT_TRUE(answer->wait());
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(bus.calls("Notify").isEmpty());
}

TEST_F(NotificationServiceTest, AnUnreadableDecisionFileMeansNotAsked) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    QFile file(NotificationService::permissionFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"permission\": 7");
    file.close();
    auto app = makeApp();
    EXPECT_EQ(answerOf(*app, "notification|is_permission_granted"), QJsonValue(true));
}

TEST_F(NotificationServiceTest, NotifySendsAPlainNotificationUnderTheProductName) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    auto app = makeApp();
    EXPECT_EQ(answerOf(*app, "notification|notify", {{"title", "T"}, {"body", "a < b"}}),
              QJsonValue());
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][0].toString(), "Sample");
    EXPECT_EQ(calls[0][3].toString(), "T");
    EXPECT_EQ(calls[0][4].toString(), "a &lt; b");
    EXPECT_TRUE(qdbus_cast<QVariantMap>(calls[0][6]).isEmpty());

    const auto missing = call(*app, "notification|notify", {{"title", "T"}});
    ASSERT_TRUE(missing->done);
    EXPECT_FALSE(missing->ok);
    EXPECT_TRUE(missing->value.toString().contains("`body`"));
}

} // namespace
