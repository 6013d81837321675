#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <tuple>

namespace framework {

// One loaded document of one window; the page number changes with every load.
struct PageRef {
    QString window;
    quint64 page = 0;
};

// Something a page's call started that lives on (a request in flight, an open connection).
class PageResource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Its page is gone: end without answering anybody.
    virtual void discard() = 0;
};

// The resources of every page, by kind (a service's name) and the id the page gave them. They
// are discarded when their page goes; an entry leaves when its resource is released or destroyed.
class PageResources : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the page already has a resource of that kind under that id.
    bool add(const PageRef& page, const QString& kind, quint32 id, PageResource* resource);
    PageResource* find(const PageRef& page, const QString& kind, quint32 id) const;
    template <class T> T* find(const PageRef& page, const QString& kind, quint32 id) const {
        return qobject_cast<T*>(find(page, kind, id));
    }
    // Forgets the entry if it still names this resource; the resource lives on.
    void release(const PageRef& page, const QString& kind, quint32 id,
                 const PageResource* resource);

    void pageGone(const QString& window, quint64 page);

private:
    using Key = std::tuple<QString, quint64, QString, quint32>;
    std::map<Key, QPointer<PageResource>> entries_;
};

} // namespace framework
