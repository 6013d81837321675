#pragma once

#include "core/application.h"
#include "core/arg_reader.h"

#include <chrono>

// How long a toast waits for the toast page to listen: the page starts after the main window's,
// and again after a crash.
inline constexpr std::chrono::milliseconds kToastPageWait{5000};

// Commands of the toast window. Each answers through `reply`, a bad argument included.
void show_toast(framework::Application& app, const framework::ArgReader& args,
                const framework::Reply& reply);
// show_toast, with the wait for the toast page given.
void show_toast_within(framework::Application& app, const framework::ArgReader& args,
                       const framework::Reply& reply, std::chrono::milliseconds pageWait);
void dismiss_toast(framework::Application& app, const framework::ArgReader& args,
                   const framework::Reply& reply);
