#include "event_hub.h"

namespace framework {

bool EventHub::hostOnly(const QString& event) {
    return event == QLatin1String("toast:show") || event == QLatin1String("main:select-message") ||
           event.startsWith(QLatin1String("tray:")) || event.startsWith(QLatin1String("window:")) ||
           event.startsWith(QLatin1String("websocket:"));
}

} // namespace framework
