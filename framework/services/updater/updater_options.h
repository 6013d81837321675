#pragma once

#include "https_get.h"
#include "install_tools.h"
#include "installation.h"

#include <QJsonObject>
#include <QSslConfiguration>
#include <QStringList>

namespace framework::updater {

struct UpdaterOptions {
    QStringList endpoints; // update manifest URLs, tried in order; https only
    QString publicKey;     // Base64 of the minisign public-key file
    QString product;       // the name a release signature's trusted comment gives
    QString currentVersion;
    Installation installation;
    QStringList platformKeys;
    // The certificate authorities that servers must chain to: the system's. Tests give theirs.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    FetchLimits manifestLimits{1 << 20, std::chrono::seconds(30), std::chrono::seconds(60)};
    FetchLimits packageLimits{qint64(512) << 20, std::chrono::seconds(60),
                              std::chrono::minutes(30)};
    InstallTools tools;
};

// The options of this process: `settings` is the manifest's updater settings ({"endpoints":
// [...], "pubkey": "...", and optionally "certificateAuthorities": [Base64 of a DER certificate,
// ...], the only authorities the update server may then chain to, and "dpkgRoot": a folder that
// test builds install into instead of the system); the installation is found from
// the environment and this executable.
UpdaterOptions updaterOptions(const QJsonObject& settings, const QString& product,
                              const QString& currentVersion, const QString& packageName);

} // namespace framework::updater
