#pragma once

// Starts the program: builds the application from its services and manifest and runs the
// event loop. Returns only when the process is about to end.
int run(int argc, char** argv);
