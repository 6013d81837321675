#pragma once

#include <QString>

// Where one sort of cached image lives and how large a download of it may be.
struct ImageKind {
    QString folder;
    qint64 maxBytes = 0;
};

inline const ImageKind kIconImages{QStringLiteral("icons"), 5 * 1024 * 1024};
inline const ImageKind kMediaImages{QStringLiteral("media"), 15 * 1024 * 1024};
