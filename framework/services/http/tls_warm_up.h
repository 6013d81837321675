#pragma once

namespace framework {

// Loads the TLS backend and the default TLS configuration on a pool thread, once per process.
// Otherwise the first socket of the HTTP or WebSocket service pays for it on the GUI thread
// (about 10 ms) while the page's first request waits.
void warmUpTlsInBackground();

} // namespace framework
