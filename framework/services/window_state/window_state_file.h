#pragma once

#include "window_state_record.h"

#include <QStringList>

namespace framework {

struct LoadedWindowStates {
    WindowStates states;
    QStringList problems; // what was unreadable and therefore left out
};

// A missing file is no problem: nothing was saved yet. A file that is not a JSON object yields
// no states; a malformed record is left out on its own.
LoadedWindowStates loadWindowStates(const QString& path);

// The file's content for these states.
QByteArray windowStatesFile(const WindowStates& states);

} // namespace framework
