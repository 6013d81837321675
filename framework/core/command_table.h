#pragma once

#include "capability.h"
#include "command.h"

#include <QHash>

#include <optional>

namespace framework {

// Every command of the application in one lookup: the services' rows and the program's own.
// Dispatch, the grant of the calling window and the command's scope are decided here alone.
class CommandTable {
public:
    // Fails with a text on a name given twice, a service row without a permission, an own command
    // with one, or a capability that grants a permission no row publishes.
    static std::optional<CommandTable>
    compile(QList<Command> rows, const QList<Capability>& capabilities, QString* error);

    // Runs the call if its window may; every answer, a refusal included, goes to `reply`.
    void dispatch(const Invocation& call, const Reply& reply) const;

    // The allow patterns granted to a window for a service command; nullopt when not granted.
    std::optional<QStringList> grant(const QString& window, const QString& command) const;
    // The service commands a window may call, sorted.
    QStringList granted(const QString& window) const { return permissions_.commands(window); }
    // Every permission id the rows publish, sorted.
    QStringList permissionIds() const;
    const Command* find(const QString& name) const;

private:
    QHash<QString, Command> rows_;
    PermissionSet permissions_;
};

} // namespace framework
