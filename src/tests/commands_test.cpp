#include "test_app.h"
#include "tests/private_bus.h"

#include <gtest/gtest.h>

namespace {

class Commands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.connected()) << "dbus-daemon did not start"; }

    QJsonValue failure(const QString& command, const QJsonObject& args) {
        const auto answer = testapp::call(*app, command, args);
        EXPECT_TRUE(answer->wait()) << command.toStdString();
        EXPECT_FALSE(answer->ok) << command.toStdString();
        return answer->value;
    }

    testbus::PrivateBus bus;
    std::unique_ptr<framework::Application> app = testapp::build(bus.connection());
};

TEST_F(Commands, NamesMatchExactlyOrAreNotFound) {
    for (const char* name : {"Quit_App", "show_toast ", "showToast", "get_cached_icon_x", ""})
        EXPECT_EQ(failure(name, {}), QJsonValue(QStringLiteral("command %1 not found").arg(name)));
}

TEST_F(Commands, ABadArgumentNamesCommandAndKeyAndNothingIsSent) {
    ASSERT_TRUE(bus.startNotificationDaemon());
    struct Row {
        QJsonObject args;
        const char* key;
    };
    for (const Row& row :
         {Row{{{"body", "b"}, {"priority", 1}}, "title"},
          Row{{{"title", "t"}, {"priority", 1}}, "body"},
          Row{{{"title", "t"}, {"body", "b"}}, "priority"},
          Row{{{"title", "t"}, {"body", "b"}, {"priority", 1.5}}, "priority"},
          Row{{{"title", QJsonValue::Null}, {"body", "b"}, {"priority", 1}}, "title"},
          // the first bad key in the table's order is the one named
          Row{{{"body", 3}}, "title"}}) {
        const QString text = failure("send_priority_notification", row.args).toString();
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("invalid args `%1` for command `send_priority_notification`")
                .arg(row.key)))
            << text.toStdString();
    }
    EXPECT_TRUE(failure("open_main_with_message", {{"messageId", "7"}})
                    .toString()
                    .startsWith("invalid args `messageId` for command `open_main_with_message`"));
    EXPECT_TRUE(bus.calls("Notify").isEmpty());
}

TEST_F(Commands, PriorityNotificationUrgencyFollowsThePriority) {
    ASSERT_TRUE(bus.startNotificationDaemon(QStringLiteral("body")));
    struct Row {
        int priority;
        uchar urgency;
    };
    const QList<Row> rows{{-1, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {10, 2}};
    for (const Row& row : rows) {
        const auto answer = testapp::call(*app, "send_priority_notification",
                                          {{"title", QStringLiteral("T%1").arg(row.priority)},
                                           {"body", "<b>as sent</b>"},
                                           {"priority", row.priority}});
        ASSERT_TRUE(answer->wait());
        EXPECT_TRUE(answer->ok) << answer->value.toString().toStdString();
        EXPECT_EQ(answer->value, QJsonValue());
    }
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QVariantList& a = calls[i];
        SCOPED_TRACE(rows[i].priority);
        EXPECT_EQ(a[0].toString(), "Ombrix");
        EXPECT_EQ(a[1].toUInt(), 0u);
        EXPECT_EQ(a[2].toString(), "");
        EXPECT_EQ(a[3].toString(), QStringLiteral("T%1").arg(rows[i].priority));
        EXPECT_EQ(a[4].toString(), "<b>as sent</b>"); // this daemon renders no markup
        EXPECT_TRUE(a[5].toStringList().isEmpty());
        const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
        EXPECT_EQ(hints.keys(), QStringList{"urgency"});
        EXPECT_EQ(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
        EXPECT_EQ(hints.value("urgency").value<uchar>(), rows[i].urgency);
        EXPECT_EQ(a[7].toInt(), -1);
    }
}

TEST_F(Commands, PriorityNotificationEscapesMarkupForAMarkupDaemon) {
    ASSERT_TRUE(bus.startNotificationDaemon(QStringLiteral("body body-markup")));
    const auto answer = testapp::call(*app, "send_priority_notification",
                                      {{"title", "a & b"},
                                       {"body", "<a href=\"https://x\">x</a> & <img src=\"y\">"},
                                       {"priority", 5}});
    ASSERT_TRUE(answer->wait());
    ASSERT_TRUE(answer->ok);
    const QList<QVariantList> calls = bus.calls("Notify");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0][3].toString(), "a & b");
    EXPECT_EQ(calls[0][4].toString(),
              "&lt;a href=\"https://x\"&gt;x&lt;/a&gt; &amp; &lt;img src=\"y\"&gt;");
}

TEST_F(Commands, PriorityNotificationWithoutADaemonAnswersTheBusError) {
    const QString text =
        failure("send_priority_notification", {{"title", "t"}, {"body", "b"}, {"priority", 5}})
            .toString();
    EXPECT_TRUE(text.contains("org.freedesktop.Notifications")) << text.toStdString();
}

} // namespace
