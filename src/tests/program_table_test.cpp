/*
 * Builds the program's application from its own builder and manifest, without running it, and
 * checks which commands the main and toast windows may call. Each test gets a new fixture, then
 * either queries the command table for grants or sends a command through call(), which captures
 * what dispatch() answers. Refusal texts are compared in full, so rewording one in the services
 * means changing it here too.
 */
#include "app_manifest.h"
#include "program.h"

#include "core/command_table.h"
#include "tests/reply_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program's real services, own commands and manifest, in folders of the test's own (the
// single-instance socket included, so tests running side by side do not meet).
class ProgramTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the build, so that whatever reads them during it gets the temporary folder.
        // The environment belongs to the whole process, so each test overwrites the values of the
        // one before.
        for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(variable, dirs.path().toUtf8());
        framework::AppContext context;
        context.config.identifier = QString::fromLatin1(manifest::kIdentifier);
        context.config.windows = manifest::windows();
        context.capabilities = manifest::capabilities();
        QString error;
        app = program_builder().build(std::move(context), &error);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests use app
        // without checking it.
        ASSERT_TRUE(app) << error.toStdString();
    }

    std::shared_ptr<testreply::Answer> call(const char* window, const char* command,
                                            const QJsonObject& args = {}) const {
        // Nothing here waits: a command that answers later leaves done false on return, so check
        // done before reading value.
        auto answer = std::make_shared<testreply::Answer>();
        app->dispatch({window, command, args, {}, 1}, testreply::into(answer));
        return answer;
    }

    // Members are destroyed in reverse order, so app goes before the folder is removed.
    QTemporaryDir dirs;
    std::unique_ptr<framework::Application> app;
};

TEST_F(ProgramTable, EveryGrantOfTheManifestReachesCommands) {
    const framework::CommandTable& table = app->commandTable();
    const QStringList published = table.permissionIds();
    for (const framework::Capability& capability : manifest::capabilities())
        for (const framework::PermissionGrant& grant : capability.permissions)
            EXPECT_TRUE(published.contains(grant.permission)) << grant.permission.toStdString();
    for (const QString& window : {QStringLiteral("main"), QStringLiteral("toast")})
        for (const QString& command : table.granted(window)) {
            const framework::Command* row = table.find(command);
            ASSERT_TRUE(row) << command.toStdString();
            EXPECT_FALSE(row->permissions.isEmpty()) << command.toStdString();
        }
    // The program's own commands are in the table but carry no permission. Were granted() to list
    // one of them for a window, the loop above would fail.
    for (const char* own : {"quit_app", "show_toast", "dismiss_toast", "open_main_with_message",
                            "send_priority_notification"}) {
        const framework::Command* row = table.find(QString::fromLatin1(own));
        ASSERT_TRUE(row) << own;
        EXPECT_TRUE(row->permissions.isEmpty()) << own;
    }
}

// The toast window shows server content: it reads the settings and works its own window, and
// nothing that reaches the network, the database, the token or a file.
TEST_F(ProgramTable, TheToastWindowGetsOnlyWhatACardNeeds) {
    const framework::CommandTable& table = app->commandTable();
    for (const QString& command : table.granted(QStringLiteral("toast"))) {
        // "store|get" gives "store"; a name without a bar, such as "quit_app", comes back whole
        // and would fail the check.
        const QString service = command.section(QLatin1Char('|'), 0, 0);
        EXPECT_TRUE(QStringList({"event", "window", "path", "app", "store"}).contains(service))
            << command.toStdString();
    }
    for (const char* command :
         {"store|set", "store|save", "store|delete", "store|clear", "store|reset", "store|reload",
          "sql|load", "sql|execute", "http|fetch", "websocket|connect", "credentials|read",
          "notification|notify", "opener|open_url", "window|set_focus"}) {
        // Sent without arguments: a complaint about those would not match the text below, so the
        // grant has to be what refuses the call.
        const auto answer = call("toast", command);
        ASSERT_TRUE(answer->done) << command;
        EXPECT_EQ(
            answer->value.toString(),
            QStringLiteral("%1 not allowed on window \"toast\" by its capability").arg(command));
    }
    for (const char* command : {"store|load", "store|get", "window|hide", "event|listen"})
        EXPECT_TRUE(table.grant("toast", command)) << command;

    // Its own window, never the main one.
    const auto hideMain = call("toast", "window|hide", {{"label", "main"}});
    // The toast window does hold window|hide, so this refusal comes from the label and not from a
    // missing grant.
    ASSERT_TRUE(hideMain->done);
    EXPECT_EQ(hideMain->value.toString(),
              "window|hide may not act on window \"main\" from window \"toast\"");
}

TEST_F(ProgramTable, ScopesBindTheMainWindowAsWell) {
    struct Case {
        const char* command;
        QJsonObject args;
        const char* refusal;
    };
    const QList<Case> cases = {
        {"http|fetch",
         {{"id", 1}, {"method", "GET"}, {"url", "ftp://gotify.lan/"}},
         "URL scheme of ftp://gotify.lan/ is not http or https"},
        {"websocket|connect",
         {{"id", 1}, {"url", "http://gotify.lan/stream"}},
         "invalid WebSocket URL: expected ws:// or wss://"},
        {"opener|open_url",
         {{"url", "file:///etc/passwd"}},
         "the opener's scope does not allow this URL"},
        {"window|hide",
         {{"label", "nowhere"}},
         "window|hide may not act on window \"nowhere\" from window \"main\""},
    };
    for (const Case& c : cases) {
        const auto answer = call("main", c.command, c.args);
        // The refusal must already be there when call() returns, with no turn of the event loop.
        ASSERT_TRUE(answer->done) << c.command;
        EXPECT_FALSE(answer->ok) << c.command;
        EXPECT_EQ(answer->value.toString(), QString::fromLatin1(c.refusal)) << c.command;
    }
}

} // namespace
