#include "page_resources.h"

namespace framework {

bool PageResources::add(const PageRef& page, const QString& kind, quint32 id,
                        PageResource* resource) {
    const Key key{page.window, page.page, kind, id};
    const auto found = entries_.find(key);
    if (found != entries_.end() && found->second)
        return false;
    entries_[key] = resource;
    connect(resource, &QObject::destroyed, this, [this, key, resource] {
        const auto it = entries_.find(key);
        if (it != entries_.end() && (it->second == resource || !it->second))
            entries_.erase(it);
    });
    return true;
}

PageResource* PageResources::find(const PageRef& page, const QString& kind, quint32 id) const {
    const auto found = entries_.find(Key{page.window, page.page, kind, id});
    return found == entries_.end() ? nullptr : found->second.data();
}

void PageResources::release(const PageRef& page, const QString& kind, quint32 id,
                            const PageResource* resource) {
    const auto found = entries_.find(Key{page.window, page.page, kind, id});
    if (found != entries_.end() && found->second == resource)
        entries_.erase(found);
}

void PageResources::pageGone(const QString& window, quint64 page) {
    QList<QPointer<PageResource>> gone;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::get<0>(it->first) == window && std::get<1>(it->first) == page) {
            gone << it->second;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QPointer<PageResource>& resource : gone)
        if (resource)
            resource->discard();
}

} // namespace framework
