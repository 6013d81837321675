#pragma once

#include "core/service.h"
#include "websocket_connection.h"

namespace framework {

// WebSocket client connections for pages, to ws or wss URLs inside the capability's scope. The
// page picks the connection's id and listens to the event "websocket:<id>" before it calls
// `websocket|connect`, so no frame is lost; every message of the connection, the final Close
// included, goes to that page alone as that event:
// {type: "Text", data: text}, {type: "Binary" | "Pong", data: base64}, or
// {type: "Close", data: {code, reason} | null}. (Qt answers pings itself and does not show them.)
class WebSocketService : public Service {
    Q_OBJECT
public:
    explicit WebSocketService(WebSocketTimeouts timeouts = {});

    QString name() const override { return QStringLiteral("websocket"); }
    QList<Command> commands() override;

    static QString eventName(quint32 id);

protected:
    void attach(ServiceContext& context) override;

private:
    void connectTo(const Invocation& call, const Reply& reply);
    void send(const Invocation& call, const Reply& reply);
    void disconnectFrom(const Invocation& call, const Reply& reply);

    WebSocketTimeouts timeouts_;
};

} // namespace framework
