#include "builder.h"

#include "core_services.h"

namespace framework {

Builder::Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Service> service) {
    services_.push_back(std::move(service));
    return *this;
}

Builder& Builder::invokeHandler(CommandHandler handler) {
    commands_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

std::unique_ptr<Application> Builder::build(AppContext context, QString* error) {
    // Plugins attach first, in registration order, so that the first one (the single-instance
    // check) runs before any other service starts; the core services follow.
    for (auto& core : coreServices())
        services_.push_back(std::move(core));
    QList<Permission> manifests;
    for (const auto& s : services_)
        manifests += s->permissions();
    std::optional<PermissionSet> permissions =
        PermissionSet::resolve(context.capabilities, manifests, error);
    if (!permissions)
        return nullptr;
    return std::make_unique<Application>(std::move(context), std::move(services_),
                                         std::move(*permissions), std::move(commands_),
                                         std::move(setup_));
}

} // namespace framework
