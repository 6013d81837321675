#pragma once

#include "command.h"
#include "result.h"
#include "service_context.h"

#include <QObject>
#include <QString>

namespace framework {

// A plugin service: declares its commands once, as rows of the command table (named
// "<name>|<command>", each with the permissions that grant it and its scope rule). Lives on the
// GUI thread; long work goes to its own workers.
class Service : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString name() const = 0;
    // Handlers may capture the service; they run only after attach().
    virtual QList<Command> commands() = 0;

    // Called on the GUI thread once the application exists, before any window is created.
    void attachTo(ServiceContext& context) {
        context_ = &context;
        attach(context);
    }
    ServiceContext& context() const { return *context_; }

protected:
    virtual void attach(ServiceContext& context) { Q_UNUSED(context); }

    // A row named "<service>|<command>" whose handler is a member function of the service.
    template <class S>
    static Command row(S* service, const char* command, QStringList permissions,
                       void (S::*body)(const Invocation&, const Reply&), ScopeRule scope = {}) {
        return Command{service->name() + QLatin1Char('|') + QLatin1String(command),
                       std::move(permissions), std::move(scope),
                       [service, body](const Invocation& call, const Reply& reply) {
                           (service->*body)(call, reply);
                       }};
    }

private:
    ServiceContext* context_ = nullptr;
};

} // namespace framework
