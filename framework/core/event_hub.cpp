#include "event_hub.h"

namespace framework {

bool EventHub::hostOnly(const QString& event) const {
    for (const QString& pattern : hostOnly_) {
        if (pattern.endsWith(QLatin1Char('*')) ? event.startsWith(pattern.chopped(1))
                                               : event == pattern)
            return true;
    }
    return false;
}

} // namespace framework
