#pragma once

#include <QStringList>
#include <QUrl>

namespace framework {

// The URLs the opener hands to the system when a capability names no scope of its own.
const QStringList& defaultUrlScope();

// Whether an absolute URL matches one of the allow patterns ("https://*", "mailto:*"): the
// normalised URL text must match a pattern whole, where "*" stands for any run of characters.
bool urlInScope(const QUrl& url, const QStringList& patterns);

} // namespace framework
