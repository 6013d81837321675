#pragma once

#include "outcome.h"

#include <QString>

namespace framework::updater {

// Starts `program` once the process `pid` has ended, from a detached helper that outlives it:
// the new version must not start while this one still holds its single-instance lock. Neither
// inherits a file this process holds open, but the standard three.
Outcome<Done> startAfterExit(const QString& program, qint64 pid);

} // namespace framework::updater
