#pragma once

#include "service.h"

namespace framework {

class ArgReader;

// listen, unlisten, emit to every window, emit to one window.
class EventService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("event"); }
    QList<Command> commands() override;

    static bool isValidName(const QString& event);

private:
    Result<QString> eventName(const ArgReader& args) const;
    void listen(const Invocation& call, const Reply& reply);
    void unlisten(const Invocation& call, const Reply& reply);
    void emitAll(const Invocation& call, const Reply& reply);
    void emitTo(const Invocation& call, const Reply& reply);
    bool refusedHostOnly(const QString& event, const Reply& reply) const;
};

} // namespace framework
