#pragma once

#include "core/application.h"

// The two monitor commands, with their arguments already read. Both answer at once, in physical
// pixels of the desktop.
void list_monitors(framework::Application& app, const framework::Reply& reply);
void get_monitor_work_area(qint32 anchorX, qint32 anchorY, const framework::Reply& reply);
