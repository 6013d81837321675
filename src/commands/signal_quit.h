#pragma once

namespace framework {
class Application;
}

// SIGTERM, SIGINT and SIGHUP take the main page's own Quit: it sends a delete waiting for its
// undo and awaits the deletes already on their way, then asks to quit, and the run flushes the
// disk writer before it returns 0. The page gets a bounded time for that; a page that does not
// listen, or a second signal, ends the loop at once.
void quit_on_signals(framework::Application& app);
