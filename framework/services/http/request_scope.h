#pragma once

#include "core/command.h"

#include <QStringList>
#include <QUrl>

namespace framework {

// Whether a URL matches one of a capability's allow patterns, such as "https://*:*/**". A
// pattern is matched against "scheme://host:port/path?query" with the port always written out;
// "*" stands for any text without "/", "**" for any text. No pattern, no URL.
bool requestInScope(const QUrl& url, const QStringList& patterns);

// Scheme, host and port are the same (the port of the scheme when none is written).
bool sameOrigin(const QUrl& a, const QUrl& b);

// How a request URL is refused before anything is sent.
struct RequestUrlRule {
    QStringList schemes; // e.g. http, https
    QString scopeName;   // "http": "URL ... is not allowed by the http scope"
    QString invalid;     // the text for an address that is not a URL with a host
    QString wrongScheme; // the text for another scheme; "%1" is the address
};

// The scope rule of a command whose argument "url" names where a request goes: a valid URL with
// a host, of one of the schemes, matched by the grant's allow patterns. A missing or mistyped
// argument is left to the command's own reading.
ScopeRule requestUrlScope(RequestUrlRule rule);

} // namespace framework
