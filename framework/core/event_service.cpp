#include "event_service.h"

#include "arg_reader.h"
#include "event_hub.h"

#include <QRegularExpression>

namespace framework {

namespace {
const QStringList kGrants{QStringLiteral("core:default"), QStringLiteral("core:event:default")};
const QString kPayload = QStringLiteral("payload");
} // namespace

QList<Command> EventService::commands() {
    return {row(this, "listen", kGrants, &EventService::listen),
            row(this, "unlisten", kGrants, &EventService::unlisten),
            row(this, "emit", kGrants, &EventService::emitAll),
            row(this, "emit_to", kGrants, &EventService::emitTo)};
}

bool EventService::isValidName(const QString& event) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9\\-/:_]+$"));
    return pattern.match(event).hasMatch();
}

Result<QString> EventService::eventName(const ArgReader& args) const {
    const auto event = args.text(QStringLiteral("event"));
    if (event && !isValidName(*event))
        return args.refuse<QString>(
            QStringLiteral("event"),
            QStringLiteral("event names may hold letters, digits, '-', '/', ':', '_'"));
    return event;
}

void EventService::listen(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto event = eventName(args);
    if (args.refused(reply))
        return;
    context().events().listen(call.window, *event);
    reply.ok();
}

void EventService::unlisten(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto event = eventName(args);
    if (args.refused(reply))
        return;
    context().events().unlisten(call.window, *event);
    reply.ok();
}

bool EventService::refusedHostOnly(const QString& event, const Reply& reply) const {
    if (!context().events().hostOnly(event))
        return false;
    reply.fail(QStringLiteral("event %1 can only be sent by the host").arg(event));
    return true;
}

void EventService::emitAll(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto event = eventName(args);
    if (args.refused(reply) || refusedHostOnly(*event, reply))
        return;
    context().emitAll(*event, call.args.value(kPayload));
    reply.ok();
}

void EventService::emitTo(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto event = eventName(args);
    const auto target = args.text(QStringLiteral("target"));
    if (args.refused(reply) || refusedHostOnly(*event, reply))
        return;
    context().emitTo(*target, *event, call.args.value(kPayload));
    reply.ok();
}

} // namespace framework
