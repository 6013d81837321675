#pragma once

#include <QString>

namespace framework {

// The user's answer to the notification permission request, kept in a small JSON file so it
// survives restarts. No file, or one that cannot be read, means the user was never asked.
class NotificationPermission {
public:
    enum class Decision { Undecided, Granted, Denied };

    explicit NotificationPermission(QString file);

    Decision decision() const { return decision_; }
    // Writes the file atomically; empty on success, else why it failed (the answer is kept in
    // memory either way, so this run honours it).
    QString record(Decision decision);

    static QString text(Decision decision); // "granted", "denied" or "default"

private:
    QString file_;
    Decision decision_ = Decision::Undecided;
};

} // namespace framework
