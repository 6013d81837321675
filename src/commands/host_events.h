#pragma once

#include <QStringList>

// The program's events that only the host sends: a page may not forge a toast, a selection
// request or a tray click.
QStringList host_only_events();
