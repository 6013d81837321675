#pragma once

#include "invocation.h"
#include "reply.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace framework {

// The body of a command. Runs on the GUI thread and answers through the reply, now or later.
using CommandHandler = std::function<void(const Invocation& call, const Reply& reply)>;

// Judges a call against the allow patterns (`call.scope`) of the grant that let it through.
// Returns the refusal text, or nullopt when the call may run.
using ScopeRule = std::function<std::optional<QString>(const Invocation& call)>;

// One row of the command table. A service's rows are named "<service>|<command>" and need one of
// their permissions; the program's own commands (snake_case) need none.
struct Command {
    QString name;
    QStringList permissions; // the permission ids that grant it
    ScopeRule scope;         // empty when the command has no scope
    CommandHandler handler;
};

} // namespace framework
