#include "command_dispatcher.h"

#include "app_commands.h"
#include "notification_commands.h"
#include "toast_commands.h"

#include "core/arg_reader.h"

namespace {

using Body = void (*)(framework::Application&, const framework::ArgReader&,
                      const framework::Reply&);

framework::Command own(framework::Application& app, const char* name, Body body) {
    return framework::Command{
        QString::fromLatin1(name),
        {},
        {},
        [&app, body](const framework::Invocation& call, const framework::Reply& reply) {
            body(app, framework::ArgReader(call), reply);
        }};
}

} // namespace

QList<framework::Command> command_dispatcher(framework::Application& app) {
    return {
        own(app, "quit_app", quit_app),
        own(app, "show_toast", show_toast),
        own(app, "dismiss_toast", dismiss_toast),
        own(app, "open_main_with_message", open_main_with_message),
        own(app, "send_priority_notification", send_priority_notification),
    };
}
