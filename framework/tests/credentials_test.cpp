#include "reply_capture.h"
#include "services/credentials/credential_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace framework;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<testreply::Answer> call(CredentialService& service, const QString& command,
                                        const QJsonObject& args = {}) {
    auto answer = std::make_shared<testreply::Answer>();
    service.invoke({QStringLiteral("main"), QStringLiteral("credentials|") + command, args, {}, 1},
                   testreply::into(answer));
    return answer;
}

// A keyring that never answers, like a locked one whose unlock prompt nobody sees.
class SilentBackend : public CredentialBackend {
public:
    void read(Done) override {}
    void write(const QString&, Done) override {}
    void remove(Done) override {}
};

TEST(CredentialService, StorageThatDoesNotAnswerFailsTheCallInTime) {
    CredentialService service(std::make_unique<SilentBackend>(), 50ms);
    for (const char* command : {"read", "write", "delete"}) {
        const auto answer = call(service, command, {{"secret", "s3cr3t"}});
        ASSERT_TRUE(answer->wait(5000)) << command;
        EXPECT_FALSE(answer->ok);
        const QString error = answer->value.toString();
        EXPECT_TRUE(error.contains("did not answer")) << error.toStdString();
        EXPECT_FALSE(error.contains("s3cr3t"));
    }
}

// Against the session's real Secret Service (tests/session.sh provides one).
class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() ||
            !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            GTEST_SKIP() << "no Secret Service on the session bus; run the tests under "
                            "tests/session.sh";
    }

    void TearDown() override {
        if (service_)
            call(*service_, "delete")->wait();
    }

    // What the Secret Service itself holds for the entry, read with its own tool.
    QString lookedUp() const {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"),
                   {QStringLiteral("lookup"), QStringLiteral("server"), entry_,
                    QStringLiteral("user"), QStringLiteral("token")});
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    const QString entry_ = QStringLiteral("framework-tests-") + QUuid::createUuid().toString();
    std::unique_ptr<CredentialService> service_ =
        std::make_unique<CredentialService>(keychainBackend(entry_, QStringLiteral("token")));
};

TEST_F(KeyringTest, SecretMakesTheRoundTripThroughTheSecretService) {
    const auto none = call(*service_, "read");
    ASSERT_TRUE(none->wait());
    ASSERT_TRUE(none->ok) << none->value.toString().toStdString();
    EXPECT_TRUE(none->value.isNull());

    for (const QString secret : {QStringLiteral("s3cr3t"), QStringLiteral("  spaced tökén  ")}) {
        const auto write = call(*service_, "write", {{"secret", secret}});
        ASSERT_TRUE(write->wait());
        ASSERT_TRUE(write->ok) << write->value.toString().toStdString();
        const auto read = call(*service_, "read");
        ASSERT_TRUE(read->wait());
        EXPECT_EQ(read->value, secret);
        EXPECT_EQ(lookedUp(), secret);
    }
}

TEST_F(KeyringTest, EmptySecretRemovesTheEntry) {
    ASSERT_TRUE(call(*service_, "write", {{"secret", "s3cr3t"}})->wait());
    const auto clear = call(*service_, "write", {{"secret", ""}});
    ASSERT_TRUE(clear->wait());
    EXPECT_TRUE(clear->ok) << clear->value.toString().toStdString();

    const auto read = call(*service_, "read");
    ASSERT_TRUE(read->wait());
    EXPECT_TRUE(read->ok);
    EXPECT_TRUE(read->value.isNull());
    EXPECT_EQ(lookedUp(), QString());

    const auto again = call(*service_, "delete"); // nothing left to delete is no error
    ASSERT_TRUE(again->wait());
    EXPECT_TRUE(again->ok) << again->value.toString().toStdString();
}

} // namespace
