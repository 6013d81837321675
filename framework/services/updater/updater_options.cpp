#include "updater_options.h"

#include "platform_choice.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSslCertificate>

namespace framework::updater {

namespace {

// The manifest's own authorities replace the system's. One that does not read as a certificate
// leaves the list short, and a server that needed it is not trusted.
QSslConfiguration tlsTrusting(const QJsonArray& authorities) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (authorities.isEmpty())
        return tls;
    QList<QSslCertificate> certificates;
    for (const QJsonValue& authority : authorities) {
        const QSslCertificate certificate(QByteArray::fromBase64(authority.toString().toLatin1()),
                                          QSsl::Der);
        if (!certificate.isNull())
            certificates.append(certificate);
    }
    tls.setCaCertificates(certificates);
    return tls;
}

} // namespace

UpdaterOptions updaterOptions(const QJsonObject& settings, const QString& product,
                              const QString& currentVersion, const QString& packageName) {
    UpdaterOptions options;
    for (const QJsonValue& endpoint : settings.value(QStringLiteral("endpoints")).toArray())
        options.endpoints.append(endpoint.toString());
    options.publicKey = settings.value(QStringLiteral("pubkey")).toString();
    options.tls = tlsTrusting(settings.value(QStringLiteral("certificateAuthorities")).toArray());
    options.product = product;
    options.currentVersion = currentVersion;
    options.tools.dpkgRoot = settings.value(QStringLiteral("dpkgRoot")).toString();
    options.installation = detectInstallation(QProcessEnvironment::systemEnvironment(),
                                              QCoreApplication::applicationFilePath(), packageName,
                                              options.tools.dpkgRoot);
    options.platformKeys = platformKeys(options.installation.kind);
    return options;
}

} // namespace framework::updater
