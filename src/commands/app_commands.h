#pragma once

#include "core/application.h"
#include "core/arg_reader.h"

// Raises the main window on a message (from a toast card) and ends the program.
void open_main_with_message(framework::Application& app, const framework::ArgReader& args,
                            const framework::Reply& reply);
void quit_app(framework::Application& app, const framework::ArgReader& args,
              const framework::Reply& reply);
