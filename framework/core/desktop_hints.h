#pragma once

class QWidget;

// What the desktop's window system is asked or told beyond what Qt offers.

namespace framework {

// Asks the window manager to leave the window out of the taskbar and pager. X11 has no Qt flag
// for it, so the state goes into _NET_WM_STATE before the window is mapped. Call from the
// window's show event; does nothing on other platforms.
void markSkipTaskbar(QWidget* window);

// Whether a compositing manager runs, so that a window can see through where it draws nothing.
bool compositorRunning();

} // namespace framework
