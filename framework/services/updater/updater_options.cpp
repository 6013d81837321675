#include "updater_options.h"

#include "platform_choice.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace framework::updater {

UpdaterOptions updaterOptions(const QJsonObject& settings, const QString& currentVersion,
                              const QString& packageName) {
    UpdaterOptions options;
    for (const QJsonValue& endpoint : settings.value(QStringLiteral("endpoints")).toArray())
        options.endpoints.append(endpoint.toString());
    options.publicKey = settings.value(QStringLiteral("pubkey")).toString();
    options.currentVersion = currentVersion;
    options.installation = detectInstallation(QProcessEnvironment::systemEnvironment(),
                                              QCoreApplication::applicationFilePath(), packageName);
    options.platformKeys = platformKeys(options.installation.kind);
    return options;
}

} // namespace framework::updater
