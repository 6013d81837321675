#pragma once

#include "application.h"

#include <memory>
#include <vector>

namespace framework {

// Assembles the application: plugin services in registration order, then the command handler
// and the setup hook. The framework's own core services are always present; they are attached
// after the plugins.
class Builder {
public:
    Builder();

    Builder& plugin(std::unique_ptr<Service> service);
    Builder& invokeHandler(CommandHandler handler);
    Builder& setup(SetupHook hook);

    // Resolves the capabilities against every service's permissions; fails with a text.
    std::unique_ptr<Application> build(AppContext context, QString* error);

private:
    std::vector<std::unique_ptr<Service>> services_;
    CommandHandler commands_;
    SetupHook setup_;
};

} // namespace framework
