#pragma once

#include <QImage>
#include <QString>

namespace framework {

// A PNG the program carries, or a null image. The reader probes for no other format: with
// detection on, it asks every installed image plugin before its own PNG reader, even when told
// the format, and so loads them all on the GUI thread while the first page loads.
QImage readPng(const QString& path);

} // namespace framework
