#pragma once

#include <QPalette>
#include <QString>

namespace framework {

// The palette of a window's message boxes for the colour scheme its page reported: "dark" gets
// a dark palette, anything else the application's own.
QPalette dialogPalette(const QString& colorScheme);

} // namespace framework
