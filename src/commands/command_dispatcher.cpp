#include "command_dispatcher.h"

#include "app_commands.h"
#include "notification_commands.h"
#include "toast_commands.h"

#include "core/arg_reader.h"

#include <QHash>

namespace {

using Command = void (*)(framework::Application&, const framework::ArgReader&,
                         const framework::Reply&);

const QHash<QString, Command>& commands() {
    static const QHash<QString, Command> table = {
        {QStringLiteral("quit_app"), quit_app},
        {QStringLiteral("show_toast"), show_toast},
        {QStringLiteral("dismiss_toast"), dismiss_toast},
        {QStringLiteral("open_main_with_message"), open_main_with_message},
        {QStringLiteral("send_priority_notification"), send_priority_notification},
    };
    return table;
}

} // namespace

bool command_dispatcher(framework::Application& app, const framework::Invocation& inv,
                        const framework::Reply& reply) {
    const Command command = commands().value(inv.command);
    if (!command)
        return false;
    command(app, framework::ArgReader(inv), reply);
    return true;
}
