#pragma once

#include "core/application.h"

// The program's own commands (snake_case names, no permission check), as rows of the
// application's command table. A name none of them has gets the framework's command-not-found.
QList<framework::Command> command_dispatcher(framework::Application& app);
