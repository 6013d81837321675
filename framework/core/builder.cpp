#include "builder.h"

#include "paths.h"

#include "core_services.h"

namespace framework {

Builder::Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *this;
}

Builder& Builder::commands(OwnCommands commands) {
    commands_ = std::move(commands);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::hostOnlyEvents(QStringList patterns) {
    hostOnly_ += std::move(patterns);
    return *this;
}

std::unique_ptr<Application> Builder::build(AppContext context, QString* error) {
    // Before any service looks for its files.
    if (!context.config.identifier.isEmpty())
        paths::useAppFolder(context.config.identifier);
    for (auto& core : coreServices())
        services_.push_back(std::move(core));
    QList<Command> rows;
    for (const auto& service : services_) {
        const QString prefix = service->name() + QLatin1Char('|');
        for (Command& row : service->commands()) {
            if (!row.name.startsWith(prefix)) {
                if (error)
                    *error = QStringLiteral("service %1 declares command %2 outside its name")
                                 .arg(service->name(), row.name);
                return nullptr;
            }
            rows << std::move(row);
        }
    }
    const QList<Capability> capabilities = context.capabilities;
    auto app =
        std::make_unique<Application>(std::move(context), std::move(services_), std::move(setup_));
    // The framework itself sends these: window reports and WebSocket frames.
    app->events().addHostOnly({QStringLiteral("window:*"), QStringLiteral("websocket:*")});
    app->events().addHostOnly(hostOnly_);
    if (commands_)
        rows += commands_(*app);
    std::optional<CommandTable> table = CommandTable::compile(std::move(rows), capabilities, error);
    if (!table)
        return nullptr;
    app->start(std::move(*table));
    return app;
}

} // namespace framework
