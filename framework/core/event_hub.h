#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace framework {

// Which window listens to which event. A page's listeners vanish with the page.
class EventHub {
public:
    void listen(const QString& window, const QString& event) { listeners_[window].insert(event); }
    void unlisten(const QString& window, const QString& event) { listeners_[window].remove(event); }
    void dropWindow(const QString& window) { listeners_.remove(window); }
    bool listens(const QString& window, const QString& event) const {
        return listeners_.value(window).contains(event);
    }

    // Events only the host may send; a page that emits one is refused.
    static bool hostOnly(const QString& event);

private:
    QHash<QString, QSet<QString>> listeners_;
};

} // namespace framework
