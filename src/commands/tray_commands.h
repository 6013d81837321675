#pragma once

#include "core/application.h"
#include "core/arg_reader.h"

// The page keeps the tray in step with its state: the unread badge, the texts of the pause and
// sound items, and the mark of the monitor chosen for pop-ups.
void update_tray_badge(framework::Application& app, const framework::ArgReader& args,
                       const framework::Reply& reply);
void set_tray_pause_label(framework::Application& app, const framework::ArgReader& args,
                          const framework::Reply& reply);
void set_tray_sound_label(framework::Application& app, const framework::ArgReader& args,
                          const framework::Reply& reply);
void set_tray_toast_monitor(framework::Application& app, const framework::ArgReader& args,
                            const framework::Reply& reply);
