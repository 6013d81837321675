#include "reply_capture.h"
#include "service_harness.h"

#include "services/credentials/credential_service.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace framework;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<testreply::Answer> call(const testservice::Harness& harness, const QString& command,
                                        const QJsonObject& args = {}) {
    return harness.call(QStringLiteral("credentials|") + command, args);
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
    const testservice::Harness harness(service);
    for (const char* command : {"read", "write", "delete"}) {
        const auto answer = call(harness, command, {{"secret", "s3cr3t"}});
        ASSERT_TRUE(answer->wait(5000)) << command;
        EXPECT_FALSE(answer->ok);
        const QString error = answer->value.toString();
        EXPECT_TRUE(error.contains("did not answer")) << error.toStdString();
        EXPECT_FALSE(error.contains("s3cr3t"));
    }
}

// A keyring that answers when the test says so, and keeps what it was last given.
class HeldBackend : public CredentialBackend {
public:
    void read(Done done) override {
        ++asked;
        held.push_back([this, done] { done({{}, stored}); });
    }
    void write(const QString& secret, Done done) override {
        ++asked;
        held.push_back([this, secret, done] {
            stored = secret;
            done({});
        });
    }
    void remove(Done done) override {
        ++asked;
        held.push_back([this, done] {
            stored.reset();
            done({});
        });
    }
    void answerNext() {
        auto next = std::move(held.front());
        held.erase(held.begin());
        next();
    }

    std::vector<std::function<void()>> held;
    std::optional<QString> stored;
    int asked = 0;
};

// A write that timed out is still under way in the keyring; a newer write must not be
// overtaken by it.
TEST(CredentialService, WritesReachTheStorageOneAtATimeInOrder) {
    auto backend = std::make_unique<HeldBackend>();
    HeldBackend& keyring = *backend;
    CredentialService service(std::move(backend), 50ms);
    const testservice::Harness harness(service);

    const auto first = call(harness, "write", {{"secret", "old"}});
    ASSERT_TRUE(first->wait(5000));
    EXPECT_FALSE(first->ok); // timed out, but the keyring still has it
    const auto second = call(harness, "write", {{"secret", "new"}});
    EXPECT_EQ(keyring.held.size(), 1u); // the second waits for the first

    keyring.answerNext();
    ASSERT_EQ(keyring.held.size(), 1u);
    keyring.answerNext();
    EXPECT_EQ(keyring.stored, QString("new"));
    const auto read = call(harness, "read");
    keyring.answerNext();
    ASSERT_TRUE(read->wait());
    EXPECT_EQ(read->value, "new");
}

// What the storage was asked, in order, when the service reads ahead: the first read takes the
// answer of the read begun at start; a write or delete before it sends it to the storage after
// them.
TEST(CredentialService, ReadAheadAnswersTheFirstReadAndNothingOlderThanAWrite) {
    struct Case {
        const char* name;
        bool keyringAnswersFirst;
        const char* before; // a command sent before the first read, or nullptr
        int storageCalls;
        const char* expected;
    };
    for (const Case& c : {
             Case{"answered before the read", true, nullptr, 1, "kept"},
             Case{"read while under way", false, nullptr, 1, "kept"},
             Case{"after a write", true, "write", 3, "new"},
             Case{"after a write, under way", false, "write", 3, "new"},
             Case{"after a delete", true, "delete", 3, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_unique<HeldBackend>();
        HeldBackend& keyring = *backend;
        keyring.stored = QStringLiteral("kept");
        CredentialService service(std::move(backend), 5s, CredentialService::ReadAhead::Yes);
        const testservice::Harness harness(service);
        ASSERT_EQ(keyring.held.size(), 1u); // begun at start
        if (c.keyringAnswersFirst)
            keyring.answerNext();
        if (c.before)
            call(harness, c.before, {{"secret", "new"}});
        const auto read = call(harness, "read");
        while (!keyring.held.empty())
            keyring.answerNext();
        ASSERT_TRUE(read->wait());
        EXPECT_TRUE(read->ok);
        EXPECT_EQ(read->value, c.expected ? QJsonValue(c.expected) : QJsonValue());
        EXPECT_EQ(keyring.asked, c.storageCalls);

        // Only the first read: the next one asks the storage.
        const auto again = call(harness, "read");
        ASSERT_EQ(keyring.held.size(), 1u);
        keyring.answerNext();
        ASSERT_TRUE(again->wait());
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

    void TearDown() override { call(harness_, "delete")->wait(); }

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
    CredentialService service_{keychainBackend(entry_, QStringLiteral("token"))};
    testservice::Harness harness_{service_};
};

TEST_F(KeyringTest, SecretMakesTheRoundTripThroughTheSecretService) {
    const auto none = call(harness_, "read");
    ASSERT_TRUE(none->wait());
    ASSERT_TRUE(none->ok) << none->value.toString().toStdString();
    EXPECT_TRUE(none->value.isNull());

    for (const QString secret : {QStringLiteral("s3cr3t"), QStringLiteral("  spaced tökén  ")}) {
        const auto write = call(harness_, "write", {{"secret", secret}});
        ASSERT_TRUE(write->wait());
        ASSERT_TRUE(write->ok) << write->value.toString().toStdString();
        const auto read = call(harness_, "read");
        ASSERT_TRUE(read->wait());
        EXPECT_EQ(read->value, secret);
        EXPECT_EQ(lookedUp(), secret);
    }
}

TEST_F(KeyringTest, EmptySecretRemovesTheEntry) {
    ASSERT_TRUE(call(harness_, "write", {{"secret", "s3cr3t"}})->wait());
    const auto clear = call(harness_, "write", {{"secret", ""}});
    ASSERT_TRUE(clear->wait());
    EXPECT_TRUE(clear->ok) << clear->value.toString().toStdString();

    const auto read = call(harness_, "read");
    ASSERT_TRUE(read->wait());
    EXPECT_TRUE(read->ok);
    EXPECT_TRUE(read->value.isNull());
    EXPECT_EQ(lookedUp(), QString());

    const auto again = call(harness_, "delete"); // nothing left to delete is no error
    ASSERT_TRUE(again->wait());
    EXPECT_TRUE(again->ok) << again->value.toString().toStdString();
}

// The keychain's work needs nothing of the GUI thread, which is busy with the first page at start.
TEST_F(KeyringTest, StorageIsReachedWhileTheGuiThreadIsBusy) {
    const auto write = call(harness_, "write", {{"secret", "written aside"}});
    // Never back to the event loop until the storage holds it.
    QElapsedTimer waited;
    waited.start();
    while (lookedUp() != QLatin1String("written aside") && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(lookedUp(), QStringLiteral("written aside"));
    ASSERT_TRUE(write->wait());
    EXPECT_TRUE(write->ok) << write->value.toString().toStdString();
}

} // namespace
