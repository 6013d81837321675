#pragma once

#include "invocation.h"
#include "reply.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace framework {

class Application;

// A named set of commands that a capability can grant, e.g. "sql:default" -> sql|load, ...
struct Permission {
    QString id;           // "<service>:<name>", e.g. "sql:allow-execute"
    QStringList commands; // full command names, e.g. "sql|execute"
};

// A plugin service: owns its commands (named "<name>|<command>") and publishes the
// permissions that grant them. Lives on the GUI thread; long work goes to its own workers.
class Service : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString name() const = 0;
    virtual QList<Permission> permissions() const = 0;

    // Called on the GUI thread once the application exists, before any window is created.
    virtual void attach(Application& app) { Q_UNUSED(app); }

    // Runs one call whose permission check already passed. `inv.command` is the full name.
    // Throwing ArgumentError from here (through ArgReader) rejects the call.
    virtual void invoke(const Invocation& inv, const Reply& reply) = 0;

    // A page was unloaded or reloaded: drop everything that belonged to it.
    virtual void pageGone(const QString& window, quint64 page) {
        Q_UNUSED(window);
        Q_UNUSED(page);
    }
};

} // namespace framework
