/*
 * Moves the check mark between monitor items, skipping actions already destroyed.
 */
#include "tray_handles.h"

void MonitorItems::checkOnly(const QString& id) {
    const std::lock_guard lock(mutex_);
    // setChecked does not emit triggered, so this pass reports no clicks.
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        if (it.value())
            it.value()->setChecked(it.key() == id);
}
