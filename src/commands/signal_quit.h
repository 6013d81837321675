#pragma once

namespace framework {
class Application;
}

// SIGTERM, SIGINT and SIGHUP take the main page's own Quit: it sends a delete waiting for its
// undo and awaits the deletes already on their way, then asks to quit, and the run flushes the
// disk writer before it returns 0. The page gets a bounded time for that; a page that does not
// listen, a second signal, or the end of the main page meanwhile (its renderer signalled with the
// whole process group) ends the loop at once. A renderer that ends from then on is not reported
// and its pages are not loaded again.
void quit_on_signals(framework::Application& app);
