#include "info_services.h"

#include "core_services.h"
#include "event_service.h"
#include "paths.h"
#include "window_service.h"

namespace framework {

namespace {

// A row that answers one value, computed when called.
Command answering(const QString& name, const QString& group, std::function<QString()> value) {
    return Command{
        name,
        {QStringLiteral("core:default"), group},
        {},
        [value = std::move(value)](const Invocation&, const Reply& reply) { reply.ok(value()); }};
}

} // namespace

QList<Command> PathService::commands() {
    const QString group = QStringLiteral("core:path:default");
    return {answering(QStringLiteral("path|download_dir"), group, paths::downloadDir),
            answering(QStringLiteral("path|app_config_dir"), group, paths::configDir),
            answering(QStringLiteral("path|app_data_dir"), group, paths::dataDir),
            answering(QStringLiteral("path|app_cache_dir"), group, paths::cacheDir)};
}

QList<Command> AppInfoService::commands() {
    const QString group = QStringLiteral("core:app:default");
    const auto config = [this] { return context().appContext().config; };
    return {answering(QStringLiteral("app|name"), group, [config] { return config().productName; }),
            answering(QStringLiteral("app|version"), group, [config] { return config().version; }),
            answering(QStringLiteral("app|identifier"), group,
                      [config] { return config().identifier; })};
}

std::vector<std::unique_ptr<Service>> coreServices() {
    std::vector<std::unique_ptr<Service>> out;
    out.push_back(std::make_unique<EventService>());
    out.push_back(std::make_unique<WindowService>());
    out.push_back(std::make_unique<PathService>());
    out.push_back(std::make_unique<AppInfoService>());
    return out;
}

} // namespace framework
