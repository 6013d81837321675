#pragma once

#include <QString>

namespace framework {

// A page's console message as one line fit for a terminal: control characters (C0, DEL and C1)
// are written as escapes, so a server's text cannot move the cursor or recolour the terminal,
// and a line longer than `kMaxConsoleLine` characters is cut, with "…" at the end, between two
// characters and never inside one or inside an escape.
inline constexpr qsizetype kMaxConsoleLine = 2000;
QString consoleLine(QStringView message);

} // namespace framework
