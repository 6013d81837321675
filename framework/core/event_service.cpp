#include "event_service.h"
#include "errors.h"

#include "application.h"
#include "arg_reader.h"

#include <QRegularExpression>

namespace framework {

QList<Permission> EventService::permissions() const {
    return {{QStringLiteral("core:default"),
             {QStringLiteral("event|listen"), QStringLiteral("event|unlisten"),
              QStringLiteral("event|emit"), QStringLiteral("event|emit_to")}},
            {QStringLiteral("core:event:default"),
             {QStringLiteral("event|listen"), QStringLiteral("event|unlisten"),
              QStringLiteral("event|emit"), QStringLiteral("event|emit_to")}}};
}

bool EventService::isValidName(const QString& event) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9\\-/:_]+$"));
    return pattern.match(event).hasMatch();
}

void EventService::invoke(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const QString event = args.text(QStringLiteral("event"));
    if (!isValidName(event))
        args.reject(QStringLiteral("event"),
                    QStringLiteral("event names may hold letters, digits, '-', '/', ':', '_'"));
    const QString command = inv.command.mid(inv.command.indexOf(QLatin1Char('|')) + 1);
    if (command == QLatin1String("listen")) {
        app_->events().listen(inv.window, event);
        return reply.ok();
    }
    if (command == QLatin1String("unlisten")) {
        app_->events().unlisten(inv.window, event);
        return reply.ok();
    }
    if (EventHub::hostOnly(event))
        return reply.fail(QStringLiteral("event %1 can only be sent by the host").arg(event));
    const QJsonValue payload = inv.args.value(QStringLiteral("payload"));
    if (command == QLatin1String("emit")) {
        app_->emitAll(event, payload);
        return reply.ok();
    }
    if (command == QLatin1String("emit_to")) {
        app_->emitTo(args.text(QStringLiteral("target")), event, payload);
        return reply.ok();
    }
    reply.fail(commandNotFound(inv.command));
}

} // namespace framework
