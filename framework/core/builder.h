#pragma once

#include "application.h"

#include <memory>
#include <vector>

namespace framework {

// Assembles the application: plugin services in registration order, then the program's own
// commands and the setup hook. The framework's own core services are always present; they are
// attached after the plugins. Every row of every service and the program's commands are compiled
// into one command table.
class Builder {
public:
    Builder();

    Builder& plugin(std::unique_ptr<Service> service);
    Builder& commands(OwnCommands commands);
    Builder& setup(SetupHook hook);
    // Events that only the host sends: a page that emits one is refused ("tray:*" for a prefix).
    Builder& hostOnlyEvents(QStringList patterns);

    // Compiles the table against the capabilities; fails with a text.
    std::unique_ptr<Application> build(AppContext context, QString* error);

private:
    std::vector<std::unique_ptr<Service>> services_;
    OwnCommands commands_;
    SetupHook setup_;
    QStringList hostOnly_;
};

} // namespace framework
