#pragma once

#include "core/application.h"

#include <QString>

#include <optional>

// The two image cache commands, with their arguments already read. Each starts its request and
// returns at once; the answer (a data URL or an error text) comes later through `reply`.
void get_cached_icon(framework::Application& app, const QString& url,
                     const std::optional<QString>& trustedHost, const framework::Reply& reply);
void get_cached_media(framework::Application& app, const QString& url,
                      const std::optional<QString>& trustedHost, const framework::Reply& reply);
