#include "command_dispatcher.h"

bool command_dispatcher(framework::Application& app, const framework::Invocation& inv,
                        const framework::Reply& reply) {
    Q_UNUSED(app);
    Q_UNUSED(inv);
    Q_UNUSED(reply);
    return false;
}
