#pragma once

#include "outcome.h"

#include <QStringList>

namespace framework::updater {

// A semantic version (SemVer 2.0.0). Build metadata is kept but takes no part in precedence.
struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList prerelease; // dot-separated identifiers; empty for a release
    QString build;
};

Outcome<SemVer> parseSemVer(const QString& text);

// Precedence: negative when a < b, 0 when they rank the same, positive when a > b.
int compareSemVer(const SemVer& a, const SemVer& b);

} // namespace framework::updater
