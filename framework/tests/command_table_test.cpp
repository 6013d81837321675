#include "reply_capture.h"

#include "core/command_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace framework;

namespace {

Command row(const char* name, QStringList permissions, ScopeRule scope = {},
            CommandHandler handler = {}) {
    if (!handler)
        handler = [](const Invocation& call, const Reply& reply) { reply.ok(call.command); };
    return {QString::fromLatin1(name), std::move(permissions), std::move(scope),
            std::move(handler)};
}

// A scope rule that admits a "target" argument only when the grant lists it.
std::optional<QString> targetInScope(const Invocation& call) {
    const QString target = call.args.value("target").toString();
    if (call.scope.contains(target))
        return std::nullopt;
    return QStringLiteral("target %1 is outside the scope").arg(target);
}

QString compileError(QList<Command> rows, QList<Capability> capabilities = {}) {
    QString error;
    EXPECT_FALSE(CommandTable::compile(std::move(rows), capabilities, &error));
    return error;
}

TEST(CommandTable, RefusesRowsThatCannotBeDispatchedSafely) {
    struct Case {
        const char* what;
        QList<Command> rows;
        QList<Capability> capabilities;
        const char* error;
    };
    const QList<Case> cases = {
        {"twice",
         {row("demo|a", {"demo:default"}), row("demo|a", {"demo:default"})},
         {},
         "command demo|a is declared twice"},
        {"ungranted service row",
         {row("demo|a", {})},
         {},
         "service command demo|a names no permission"},
        {"own row with a permission",
         {row("quit_app", {"demo:default"})},
         {},
         "own command quit_app cannot carry a permission"},
        {"unknown permission",
         {row("demo|a", {"demo:default"})},
         {{"pages", {"main"}, {{"demo:allow-everything", {}}}}},
         "capability pages grants unknown permission demo:allow-everything"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compileError(c.rows, c.capabilities), QString::fromLatin1(c.error)) << c.what;
}

class Dispatch : public ::testing::Test {
protected:
    Dispatch() {
        QString error;
        auto compiled = CommandTable::compile(
            {row("demo|read", {"demo:default", "demo:read"}), row("demo|write", {"demo:default"}),
             row("demo|send", {"demo:default"}, targetInScope),
             row("demo|throws", {"demo:default"}, {},
                 [](const Invocation&, const Reply&) { throw std::runtime_error("boom"); }),
             row("own_command", {})},
            {{"pages", {"main", "toast"}, {{"demo:read", {}}}},
             {"main-only", {"main"}, {{"demo:default", {"a"}}}}},
            &error);
        EXPECT_TRUE(compiled) << error.toStdString();
        table = std::move(*compiled);
    }

    std::shared_ptr<testreply::Answer> call(const char* window, const char* command,
                                            const QJsonObject& args = {}) const {
        auto answer = std::make_shared<testreply::Answer>();
        table.dispatch({window, command, args, {}, 1}, testreply::into(answer));
        EXPECT_TRUE(answer->done) << command;
        return answer;
    }

    CommandTable table;
};

TEST_F(Dispatch, GrantAndScopeAreDecidedForEveryCommandAlike) {
    struct Case {
        const char* window;
        const char* command;
        QJsonObject args;
        bool ok;
        const char* answer;
    };
    const QList<Case> cases = {
        {"main", "demo|read", {}, true, "demo|read"},
        {"toast", "demo|read", {}, true, "demo|read"},
        {"main", "demo|write", {}, true, "demo|write"},
        {"toast",
         "demo|write",
         {},
         false,
         "demo|write not allowed on window \"toast\" by its capability"},
        {"other",
         "demo|read",
         {},
         false,
         "demo|read not allowed on window \"other\" by its capability"},
        {"main", "demo|send", {{"target", "a"}}, true, "demo|send"},
        {"main", "demo|send", {{"target", "b"}}, false, "target b is outside the scope"},
        {"toast",
         "demo|send",
         {{"target", "a"}},
         false,
         "demo|send not allowed on window \"toast\" by its capability"},
        {"toast", "own_command", {}, true, "own_command"},
        {"main", "demo|missing", {}, false, "command demo|missing not found"},
        {"main", "Own_Command", {}, false, "command Own_Command not found"},
        {"main", "demo|throws", {}, false, "command demo|throws failed: boom"},
    };
    for (const Case& c : cases) {
        const auto answer = call(c.window, c.command, c.args);
        EXPECT_EQ(answer->ok, c.ok) << c.window << " " << c.command;
        EXPECT_EQ(answer->value.toString(), QString::fromLatin1(c.answer))
            << c.window << " " << c.command;
    }
}

TEST_F(Dispatch, ReportsWhatEachWindowMayCall) {
    EXPECT_EQ(table.granted("toast"), QStringList{"demo|read"});
    EXPECT_EQ(table.granted("main"),
              (QStringList{"demo|read", "demo|send", "demo|throws", "demo|write"}));
    EXPECT_EQ(table.grant("main", "demo|send"), QStringList{"a"});
    EXPECT_EQ(table.grant("toast", "demo|write"), std::nullopt);
    EXPECT_EQ(table.permissionIds(), (QStringList{"demo:default", "demo:read"}));
}

} // namespace
