#pragma once

#include "core/disk_writer.h"

#include <QString>

namespace framework {

// The user's answer to the notification permission request, kept in a small JSON file so it
// survives restarts. No file, or one that cannot be read, means the user was never asked.
class NotificationPermission {
public:
    enum class Decision { Undecided, Granted, Denied };

    NotificationPermission(QString file, DiskWriter& writer);

    Decision decision() const { return decision_; }
    // Kept in memory at once, so this run honours it; the file follows through the writer (a
    // failure to save it is logged).
    void record(Decision decision);

    static QString text(Decision decision); // "granted", "denied" or "default"

private:
    QString file_;
    DiskWriter& writer_;
    Decision decision_ = Decision::Undecided;
};

} // namespace framework
