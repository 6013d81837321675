#pragma once

#include <QStringList>
#include <QUrl>

namespace framework {

// Whether a URL matches one of a capability's allow patterns, such as "https://*:*/**". A
// pattern is matched against "scheme://host:port/path?query" with the port always written out;
// "*" stands for any text without "/", "**" for any text. No pattern, no URL.
bool requestInScope(const QUrl& url, const QStringList& patterns);

// Scheme, host and port are the same (the port of the scheme when none is written).
bool sameOrigin(const QUrl& a, const QUrl& b);

} // namespace framework
