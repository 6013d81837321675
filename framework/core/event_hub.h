#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace framework {

// Which window listens to which event, and which events only the host may send. A page's
// listeners vanish with the page.
class EventHub {
public:
    void listen(const QString& window, const QString& event) { listeners_[window].insert(event); }
    void unlisten(const QString& window, const QString& event) { listeners_[window].remove(event); }
    void dropWindow(const QString& window) { listeners_.remove(window); }
    bool listens(const QString& window, const QString& event) const {
        return listeners_.value(window).contains(event);
    }

    // Names an exact event, or every event that begins with a prefix given with a trailing "*"
    // ("tray:*"). A page that emits one of them is refused.
    void addHostOnly(const QStringList& patterns) { hostOnly_ += patterns; }
    bool hostOnly(const QString& event) const;

private:
    QHash<QString, QSet<QString>> listeners_;
    QStringList hostOnly_;
};

} // namespace framework
