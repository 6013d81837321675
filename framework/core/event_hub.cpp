#include "event_hub.h"

#include <algorithm>
#include <iterator>

namespace framework {

void EventHub::listen(const QString& window, const QString& event) {
    listeners_[window].insert(event);
    missed_[window].remove(event);
    // Taken out first: a waiter may send, and so wait, again.
    std::vector<Waiter> ready;
    const auto heard = [&](const Waiter& w) { return w.window == window && w.event == event; };
    std::copy_if(waiters_.begin(), waiters_.end(), std::back_inserter(ready), heard);
    std::erase_if(waiters_, heard);
    for (const Waiter& w : ready)
        w.ready();
}

quint64 EventHub::whenListening(const QString& window, const QString& event,
                                std::function<void()> ready) {
    waiters_.push_back({++lastKey_, window, event, std::move(ready)});
    return lastKey_;
}

void EventHub::stopWaiting(quint64 key) {
    std::erase_if(waiters_, [key](const Waiter& w) { return w.key == key; });
}

bool EventHub::hostOnly(const QString& event) const {
    for (const QString& pattern : hostOnly_) {
        if (pattern.endsWith(QLatin1Char('*')) ? event.startsWith(pattern.chopped(1))
                                               : event == pattern)
            return true;
    }
    return false;
}

} // namespace framework
