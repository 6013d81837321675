#include "command_table.h"

#include "errors.h"

#include <exception>

namespace framework {

std::optional<CommandTable>
CommandTable::compile(QList<Command> rows, const QList<Capability>& capabilities, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    CommandTable table;
    QHash<QString, QStringList> published; // permission id -> commands
    for (Command& row : rows) {
        if (row.name.isEmpty() || !row.handler)
            return fail(QStringLiteral("a command row without a name or handler"));
        if (table.rows_.contains(row.name))
            return fail(QStringLiteral("command %1 is declared twice").arg(row.name));
        const bool serviceCommand = row.name.contains(QLatin1Char('|'));
        if (serviceCommand && row.permissions.isEmpty())
            return fail(QStringLiteral("service command %1 names no permission").arg(row.name));
        if (!serviceCommand && !row.permissions.isEmpty())
            return fail(QStringLiteral("own command %1 cannot carry a permission").arg(row.name));
        for (const QString& permission : row.permissions)
            published[permission] << row.name;
        table.rows_.insert(row.name, std::move(row));
    }
    QList<Permission> manifests;
    for (auto it = published.cbegin(); it != published.cend(); ++it)
        manifests << Permission{it.key(), it.value()};
    std::optional<PermissionSet> permissions =
        PermissionSet::resolve(capabilities, manifests, error);
    if (!permissions)
        return std::nullopt;
    table.permissions_ = std::move(*permissions);
    return table;
}

void CommandTable::dispatch(const Invocation& call, const Reply& reply) const {
    const Command* row = find(call.command);
    if (!row)
        return reply.fail(commandNotFound(call.command));
    Invocation granted = call;
    if (!row->permissions.isEmpty()) {
        const std::optional<QStringList> scope = grant(call.window, call.command);
        if (!scope)
            return reply.fail(QStringLiteral("%1 not allowed on window \"%2\" by its capability")
                                  .arg(call.command, call.window));
        granted.scope = *scope;
    }
    // Nothing may unwind into the event loop: a throwing body answers like any failure.
    try {
        if (row->scope)
            if (const std::optional<QString> refusal = row->scope(granted))
                return reply.fail(*refusal);
        row->handler(granted, reply);
    } catch (const std::exception& e) {
        reply.fail(QStringLiteral("command %1 failed: %2")
                       .arg(call.command, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        reply.fail(QStringLiteral("command %1 failed").arg(call.command));
    }
}

std::optional<QStringList> CommandTable::grant(const QString& window,
                                               const QString& command) const {
    if (!permissions_.allows(window, command))
        return std::nullopt;
    return permissions_.scope(window, command);
}

QStringList CommandTable::permissionIds() const {
    QStringList ids;
    for (const Command& row : rows_)
        for (const QString& permission : row.permissions)
            if (!ids.contains(permission))
                ids << permission;
    ids.sort();
    return ids;
}

const Command* CommandTable::find(const QString& name) const {
    const auto it = rows_.constFind(name);
    return it == rows_.constEnd() ? nullptr : &*it;
}

} // namespace framework
