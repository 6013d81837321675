#pragma once

#include "core/application.h"

// The program's own commands (snake_case names, no permission check). Returns false for a name
// it does not serve, so the framework answers command-not-found.
bool command_dispatcher(framework::Application& app, const framework::Invocation& inv,
                        const framework::Reply& reply);
