#pragma once

class QWidget;

namespace framework {

// Asks the window manager to leave the window out of the taskbar and pager. X11 has no Qt flag
// for it, so the state goes into _NET_WM_STATE before the window is mapped. Call from the
// window's show event; does nothing on other platforms.
void markSkipTaskbar(QWidget* window);

} // namespace framework
