#include "host_rules.h"

namespace {

int defaultPort(const QString& scheme) {
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

bool isLocalhostName(QString name) {
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

QString blocked(const QUrl& url) {
    return QStringLiteral("blocked host: ") + page_host(url);
}

} // namespace

QString page_host(const QUrl& url) {
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

QString page_host_port(const QUrl& url) {
    const int port = url.port();
    if (port < 0 || port == defaultPort(url.scheme()))
        return page_host(url);
    return page_host(url) + QLatin1Char(':') + QString::number(port);
}

bool is_trusted_host(const QUrl& url, const std::optional<QString>& trustedHost) {
    return trustedHost && (*trustedHost == page_host_port(url) || *trustedHost == page_host(url));
}

bool is_blocked_address(const QHostAddress& address) {
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    const QHostAddress plain = mapped ? QHostAddress(v4) : address;
    if (plain.isLoopback() || plain.isLinkLocal())
        return true;
    // 0.0.0.0/8 is "this network": Linux delivers any of it to this machine.
    return plain.isInSubnet(QHostAddress(QHostAddress::AnyIPv4), 8) ||
           plain == QHostAddress(QHostAddress::AnyIPv6);
}

std::optional<QString> refuse_host(const QUrl& url, const std::optional<QString>& trustedHost) {
    if (is_trusted_host(url, trustedHost))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    const QHostAddress literal(host);
    const bool refused = literal.isNull() ? isLocalhostName(host) : is_blocked_address(literal);
    return refused ? std::optional(blocked(url)) : std::nullopt;
}

std::optional<QString> refuse_resolved(const QUrl& url, const QList<QHostAddress>& addresses,
                                       const std::optional<QString>& trustedHost) {
    if (is_trusted_host(url, trustedHost))
        return std::nullopt;
    for (const QHostAddress& address : addresses)
        if (is_blocked_address(address))
            return blocked(url);
    return std::nullopt;
}
