#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace framework {

// One page call as a service or the command handler sees it.
struct Invocation {
    QString window;    // label of the calling window, set by the host
    QString command;   // full name, e.g. "sql|execute" or "show_toast"
    QJsonObject args;  // the call's argument object
    QStringList scope; // allow patterns the capability attached to this command, if any
    quint64 page = 0;  // identity of the calling page load; changes on every reload
};

} // namespace framework
