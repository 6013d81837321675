#pragma once

#include "outcome.h"

#include <QString>
#include <QUrl>

// The URL text a page asks for, parsed: "empty url", "invalid url: …" or
// "unsupported scheme: …" unless it is an absolute http or https URL with a host.
Outcome<QUrl> parse_image_url(const QString& text);

// "unsupported scheme: …" unless the URL is http or https.
std::optional<QString> refuse_scheme(const QUrl& url);
