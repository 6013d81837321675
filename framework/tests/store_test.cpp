#include "reply_capture.h"
#include "service_harness.h"

#include "core/json_file.h"
#include "core/paths.h"
#include "services/store/store_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>

using namespace framework;

namespace {

// The service and its context; when it ends, the files it still had to write are on disk.
struct Running {
    ~Running() {
        service.reset();
        harness.reset();
    }
    std::unique_ptr<StoreService> service = std::make_unique<StoreService>();
    std::unique_ptr<testservice::Harness> harness =
        std::make_unique<testservice::Harness>(*service);
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        service_ = std::make_unique<Running>();
    }

    void TearDown() override {
        service_.reset();
        if (previousHome_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousHome_);
    }

    static QString file(const QString& name) { return QDir(paths::configDir()).filePath(name); }

    static void writeFile(const QString& name, const QByteArray& bytes) {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray readFile(const QString& name) {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    static QJsonObject fileObject(const QString& name) {
        return QJsonDocument::fromJson(readFile(name)).object();
    }

    testreply::Answer call(const QString& command, QJsonObject args,
                           const QString& window = QStringLiteral("main")) {
        const auto answer = service_->harness->call(QStringLiteral("store|") + command,
                                                    std::move(args), {}, 1, window);
        EXPECT_TRUE(answer->wait()) << command.toStdString();
        return *answer;
    }

    testreply::Answer load(const QString& name, bool autoSave = false,
                           const QJsonObject& defaults = {}) {
        return call(QStringLiteral("load"),
                    {{"path", name},
                     {"options", QJsonObject{{"autoSave", autoSave}, {"defaults", defaults}}}});
    }

    const QByteArray previousHome_ = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home_;
    std::unique_ptr<Running> service_;
};

TEST_F(StoreTest, FirstLoadServesTheDefaultsWithoutWritingAFile) {
    const QJsonObject defaults{{"config", QJsonObject{{"gotifyUrl", ""}}}};
    ASSERT_TRUE(load("settings.json", false, defaults).ok);
    EXPECT_FALSE(QFile::exists(file("settings.json")));

    const auto got = call("get", {{"path", "settings.json"}, {"key", "config"}});
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.value.toObject(), QJsonObject({{"value", defaults["config"]}}));
    const auto missing = call("get", {{"path", "settings.json"}, {"key", "nothing"}});
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.value.toObject(), QJsonObject());
}

TEST_F(StoreTest, OperationsWorkOnTheContentAndSaveWritesIt) {
    ASSERT_TRUE(load("s.json", false, {{"a", 1}}).ok);
    const QJsonObject at{{"path", "s.json"}};
    auto with = [&at](QJsonObject more) {
        for (auto it = at.begin(); it != at.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    call("set", with({{"key", "b"}, {"value", QJsonArray{1, 2}}}));
    call("set", with({{"key", "n"}, {"value", QJsonValue::Null}}));
    EXPECT_EQ(call("has", with({{"key", "n"}})).value, true);
    EXPECT_EQ(call("keys", at).value, QJsonArray({"a", "b", "n"}));
    EXPECT_EQ(call("values", at).value, QJsonArray({1, QJsonArray{1, 2}, QJsonValue::Null}));
    EXPECT_EQ(call("entries", at).value.toArray().first(), QJsonArray({"a", 1}));
    EXPECT_EQ(call("length", at).value, 3);
    EXPECT_EQ(call("delete", with({{"key", "a"}})).value, true);
    EXPECT_EQ(call("delete", with({{"key", "a"}})).value, false);

    ASSERT_TRUE(call("save", at).ok);
    EXPECT_EQ(fileObject("s.json"),
              QJsonObject({{"b", QJsonArray{1, 2}}, {"n", QJsonValue::Null}}));

    call("reset", at);
    EXPECT_EQ(call("entries", at).value, QJsonArray({QJsonArray{"a", 1}}));
    call("clear", at);
    EXPECT_EQ(call("length", at).value, 0);
}

TEST_F(StoreTest, KeySetWithoutValueIsRemoved) {
    ASSERT_TRUE(load("s.json").ok);
    call("set", {{"path", "s.json"}, {"key", "snooze"}, {"value", 5}});
    call("set", {{"path", "s.json"}, {"key", "snooze"}});
    EXPECT_EQ(call("has", {{"path", "s.json"}, {"key", "snooze"}}).value, false);
}

TEST_F(StoreTest, BothWindowsShareOneStore) {
    writeFile("settings.json", R"({"config":{"gotifyUrl":"old"}})");
    ASSERT_TRUE(load("settings.json").ok);
    call("set",
         {{"path", "settings.json"},
          {"key", "config"},
          {"value", QJsonObject{{"gotifyUrl", "new"}}}},
         "main");

    // The toast window loads after the change but before any save: it must see the change.
    ASSERT_TRUE(call("load", {{"path", "settings.json"}}, "toast").ok);
    const auto seen = call("get", {{"path", "settings.json"}, {"key", "config"}}, "toast");
    EXPECT_EQ(seen.value.toObject()["value"].toObject()["gotifyUrl"], "new");
    EXPECT_EQ(call("get_store", {{"path", "settings.json"}}, "toast").value, "settings.json");
    EXPECT_EQ(call("get_store", {{"path", "other.json"}}, "toast").value, QJsonValue::Null);
}

TEST_F(StoreTest, RefusesNamesThatLeaveTheFolder) {
    for (const char* name :
         {"../settings.json", "sub/settings.json", "/etc/passwd", "a\\b.json", "file:settings.json",
          "..", "", "x..json", ".window-state.json", ".notification-permission.json"}) {
        const auto answer = load(name);
        EXPECT_FALSE(answer.ok) << name;
        EXPECT_TRUE(answer.value.toString().contains("plain file name")) << name;
    }
}

TEST_F(StoreTest, CommandOnAStoreNotLoadedFails) {
    const auto answer = call("get", {{"path", "never.json"}, {"key", "x"}});
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.toString().contains("never.json"))
        << answer.value.toString().toStdString();
}

class CorruptStoreFile : public StoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptStoreFile, IsReportedByNameAndLeftUntouched) {
    const QByteArray bytes = GetParam();
    writeFile("settings.json", bytes);
    const auto answer = load("settings.json", true, {{"config", QJsonObject()}});
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.toString().contains(file("settings.json")))
        << answer.value.toString().toStdString();
    EXPECT_FALSE(call("set", {{"path", "settings.json"}, {"key", "config"}, {"value", 1}}).ok);
    service_.reset();
    EXPECT_EQ(readFile("settings.json"), bytes);
}

INSTANTIATE_TEST_SUITE_P(Store, CorruptStoreFile,
                         ::testing::Values(R"({"config": {"gotifyUrl": "x")", "", "[1, 2]",
                                           "\"text\""));

TEST_F(StoreTest, FileBrokenWhileLoadedIsNotOverwritten) {
    writeFile("s.json", R"({"a":1})");
    ASSERT_TRUE(load("s.json", true).ok);
    writeFile("s.json", "{ hand edit");
    EXPECT_FALSE(call("reload", {{"path", "s.json"}}).ok);
    call("set", {{"path", "s.json"}, {"key", "a"}, {"value", 2}});
    const auto save = call("save", {{"path", "s.json"}});
    EXPECT_FALSE(save.ok);
    EXPECT_TRUE(save.value.toString().contains("not valid JSON"));
    service_.reset();
    EXPECT_EQ(readFile("s.json"), "{ hand edit");
}

TEST_F(StoreTest, ReloadReplacesTheMemoryWithTheFile) {
    ASSERT_TRUE(load("s.json").ok);
    call("set", {{"path", "s.json"}, {"key", "a"}, {"value", 1}});
    writeFile("s.json", R"({"b":2})");
    ASSERT_TRUE(call("reload", {{"path", "s.json"}}).ok);
    EXPECT_EQ(call("keys", {{"path", "s.json"}}).value, QJsonArray({"b"}));
}

TEST_F(StoreTest, AutomaticSavingWritesShortlyAfterAChange) {
    ASSERT_TRUE(load("s.json", true).ok);
    call("set", {{"path", "s.json"}, {"key", "a"}, {"value", 1}});
    EXPECT_FALSE(QFile::exists(file("s.json"))); // not before the event loop ran
    EXPECT_TRUE(QTest::qWaitFor([this] { return fileObject("s.json")["a"] == 1; }, 5000));
}

TEST_F(StoreTest, PendingAutomaticSaveIsWrittenWhenTheServiceEnds) {
    ASSERT_TRUE(load("s.json", true).ok);
    call("set", {{"path", "s.json"}, {"key", "a"}, {"value", 1}});
    service_.reset();
    EXPECT_EQ(fileObject("s.json"), QJsonObject({{"a", 1}}));
}

TEST_F(StoreTest, LargeIntegersKeepEveryDigit) {
    ASSERT_TRUE(load("s.json").ok);
    call("set", {{"path", "s.json"}, {"key", "forever"}, {"value", qint64(9007199254740991)}});
    call("save", {{"path", "s.json"}});
    EXPECT_TRUE(readFile("s.json").contains("9007199254740991"));
}

// A process that dies while it writes (here: killed for exceeding its file size limit) leaves the
// old file whole.
TEST_F(StoreTest, CrashDuringSaveLeavesTheOldFile) {
    const QByteArray old = R"({"state":{"read":[1,2,3]}})";
    writeFile("local_state.json", old);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small{64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        writeFileAtomically(file("local_state.json"), QByteArray(4096, ' '));
        _exit(0); // not reached: the write beyond the limit kills the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(readFile("local_state.json"), old);
}

// The toast window may read the settings but never change them.
TEST_F(StoreTest, ReadCommandsAreGrantedApartFromTheOnesThatWrite) {
    QStringList reading;
    QStringList all;
    for (const Command& row : StoreService().commands()) {
        all << row.name;
        if (row.permissions.contains("store:allow-read"))
            reading << row.name;
        EXPECT_TRUE(row.permissions.contains("store:default")) << row.name.toStdString();
    }
    reading.sort();
    EXPECT_EQ(reading, (QStringList{"store|entries", "store|get", "store|get_store", "store|has",
                                    "store|keys", "store|length", "store|load", "store|values"}));
    EXPECT_EQ(all.size(), 14);
}

} // namespace
