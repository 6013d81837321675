#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace framework {

// Which window listens to which event, and which events only the host may send. A page's
// listeners vanish with the page.
class EventHub {
public:
    void listen(const QString& window, const QString& event);
    void unlisten(const QString& window, const QString& event) { listeners_[window].remove(event); }
    // A fresh page starts listening from nothing, and is worth waiting for again.
    void dropWindow(const QString& window) {
        listeners_.remove(window);
        missed_.remove(window);
    }
    bool listens(const QString& window, const QString& event) const {
        return listeners_.value(window).contains(event);
    }

    // Runs `ready` once `window` listens to `event`, for a sender that waits for a page still
    // starting. The key stops the wait.
    quint64 whenListening(const QString& window, const QString& event, std::function<void()> ready);
    void stopWaiting(quint64 key);
    // A sender whose wait ran out says so: until that page listens to the event, or a fresh page
    // starts in the window, the next sender need not wait for it again.
    void noteMissed(const QString& window, const QString& event) { missed_[window].insert(event); }
    bool missed(const QString& window, const QString& event) const {
        return missed_.value(window).contains(event);
    }

    // Names an exact event, or every event that begins with a prefix given with a trailing "*"
    // ("tray:*"). A page that emits one of them is refused.
    void addHostOnly(const QStringList& patterns) { hostOnly_ += patterns; }
    bool hostOnly(const QString& event) const;

private:
    struct Waiter {
        quint64 key;
        QString window;
        QString event;
        std::function<void()> ready;
    };

    QHash<QString, QSet<QString>> listeners_;
    QHash<QString, QSet<QString>> missed_;
    std::vector<Waiter> waiters_;
    quint64 lastKey_ = 0;
    QStringList hostOnly_;
};

} // namespace framework
