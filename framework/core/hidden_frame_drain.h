#pragma once

class QQuickWidget;

namespace framework {

// A web view hidden while the engine still hands it a frame never draws that frame, and the
// engine's compositor then waits for it, waking 60 times a second for as long as the window
// stays hidden. From this call on, a frame handed to `view` while it is hidden is drawn once,
// offscreen, so the compositor can rest. Calling it again for the same view changes nothing.
void drainFramesWhileHidden(QQuickWidget* view);

} // namespace framework
