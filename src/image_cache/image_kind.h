#pragma once

#include <QString>

// Where one sort of cached image lives, how large a download of it may be, and how much disk
// its folder may take.
struct ImageKind {
    QString folder;
    qint64 maxBytes = 0;
    qint64 diskBudget = 0;
};

inline const ImageKind kIconImages{QStringLiteral("icons"), 5 * 1024 * 1024, 32 * 1024 * 1024};
inline const ImageKind kMediaImages{QStringLiteral("media"), 15 * 1024 * 1024, 256 * 1024 * 1024};
