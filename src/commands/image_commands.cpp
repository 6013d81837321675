#include "image_commands.h"

#include "image_cache/image_cache.h"

#include "core/paths.h"

namespace {

// One cache per application, made on first use and owned by it.
ImageCache& image_cache(framework::Application& app) {
    if (auto* cache = app.findChild<ImageCache*>(QString(), Qt::FindDirectChildrenOnly))
        return *cache;
    return *new ImageCache(framework::paths::cacheDir(), DownloadTimeouts{}, &app);
}

} // namespace

void get_cached_icon(framework::Application& app, const QString& url,
                     const std::optional<QString>& trustedHost, const framework::Reply& reply) {
    image_cache(app).fetch(url, trustedHost, kIconImages, reply);
}

void get_cached_media(framework::Application& app, const QString& url,
                      const std::optional<QString>& trustedHost, const framework::Reply& reply) {
    image_cache(app).fetch(url, trustedHost, kMediaImages, reply);
}
