#include "host_events.h"

QStringList host_only_events() {
    return {QStringLiteral("toast:show"), QStringLiteral("main:select-message"),
            QStringLiteral("main:quit"), QStringLiteral("tray:*")};
}
