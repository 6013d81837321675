#pragma once

#include <QImage>
#include <QString>

namespace framework {

// A PNG the program carries, or a null image. The reader is told the format and probes for no
// other: left to find it, the reader loads every image plugin installed first, on the GUI thread
// while the first page loads.
QImage readPng(const QString& path);

} // namespace framework
