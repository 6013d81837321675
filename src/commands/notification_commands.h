#pragma once

#include "core/application.h"
#include "core/arg_reader.h"

// Freedesktop urgency of a message priority: 2 critical from 9, 1 normal from 4, else 0 low.
uchar urgency_of(qint32 priority);

// A native desktop notification with an urgency taken from the priority.
void send_priority_notification(framework::Application& app, const framework::ArgReader& args,
                                const framework::Reply& reply);
