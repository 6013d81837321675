#include "info_services.h"
#include "errors.h"

#include "application.h"
#include "core_services.h"
#include "event_service.h"
#include "paths.h"
#include "window_service.h"

namespace framework {

namespace {
const QStringList kPathCommands = {
    QStringLiteral("path|download_dir"), QStringLiteral("path|app_config_dir"),
    QStringLiteral("path|app_data_dir"), QStringLiteral("path|app_cache_dir")};
const QStringList kAppCommands = {QStringLiteral("app|name"), QStringLiteral("app|version"),
                                  QStringLiteral("app|identifier")};
} // namespace

QList<Permission> PathService::permissions() const {
    return {{QStringLiteral("core:default"), kPathCommands},
            {QStringLiteral("core:path:default"), kPathCommands}};
}

void PathService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == QLatin1String("path|download_dir"))
        return reply.ok(paths::downloadDir());
    if (inv.command == QLatin1String("path|app_config_dir"))
        return reply.ok(paths::configDir());
    if (inv.command == QLatin1String("path|app_data_dir"))
        return reply.ok(paths::dataDir());
    if (inv.command == QLatin1String("path|app_cache_dir"))
        return reply.ok(paths::cacheDir());
    reply.fail(commandNotFound(inv.command));
}

QList<Permission> AppInfoService::permissions() const {
    return {{QStringLiteral("core:default"), kAppCommands},
            {QStringLiteral("core:app:default"), kAppCommands}};
}

void AppInfoService::invoke(const Invocation& inv, const Reply& reply) {
    const AppConfig& config = app_->context().config;
    if (inv.command == QLatin1String("app|name"))
        return reply.ok(config.productName);
    if (inv.command == QLatin1String("app|version"))
        return reply.ok(config.version);
    if (inv.command == QLatin1String("app|identifier"))
        return reply.ok(config.identifier);
    reply.fail(commandNotFound(inv.command));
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
