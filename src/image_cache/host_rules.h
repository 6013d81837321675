#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The host as the page writes a URL's host: lower case, IPv6 in brackets, IDN in ASCII form.
QString page_host(const QUrl& url);

// page_host, then ":" and the port when the URL names one that is not its scheme's default.
QString page_host_port(const QUrl& url);

// The page names its own server as `trustedHost`; it matches the host with or without the port,
// byte for byte.
bool is_trusted_host(const QUrl& url, const std::optional<QString>& trustedHost);

// Loopback, link-local or unspecified, in IPv4, IPv6 or IPv4-mapped form.
bool is_blocked_address(const QHostAddress& address);

// "blocked host: …" when the URL's host is "localhost", a name under ".localhost" or a blocked
// address literal, and is not the trusted host.
std::optional<QString> refuse_host(const QUrl& url, const std::optional<QString>& trustedHost);

// The same refusal for a host name, decided on the addresses it resolved to: any blocked one
// refuses it.
std::optional<QString> refuse_resolved(const QUrl& url, const QList<QHostAddress>& addresses,
                                       const std::optional<QString>& trustedHost);
