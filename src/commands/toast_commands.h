#pragma once

#include "core/application.h"
#include "core/arg_reader.h"

// Commands of the toast window. Each answers through `reply`, a bad argument included.
void show_toast(framework::Application& app, const framework::ArgReader& args,
                const framework::Reply& reply);
void dismiss_toast(framework::Application& app, const framework::ArgReader& args,
                   const framework::Reply& reply);
