#include "websocket_service.h"

#include "core/arg_reader.h"
#include "services/http/header_list.h"
#include "services/http/request_scope.h"
#include "services/http/tls_warm_up.h"

#include <QWebSocketProtocol>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("websocket:default")};
const QString kKind = QStringLiteral("websocket");

struct Outgoing {
    QString type;
    QString text;
    QByteArray bytes;
};

Result<Outgoing> readOutgoing(const ArgReader& args) {
    const auto message = args.object(QStringLiteral("message"));
    if (!message)
        return Result<Outgoing>::failure(message.error());
    const ArgReader fields(args, *message);
    const auto type = fields.text(QStringLiteral("type"));
    const auto data = fields.text(QStringLiteral("data"));
    if (!type || !data)
        return Result<Outgoing>::failure(type ? data.error() : type.error());
    if (*type != QLatin1String("Text") && *type != QLatin1String("Binary") &&
        *type != QLatin1String("Ping"))
        return fields.refuse<Outgoing>(QStringLiteral("type"),
                                       QStringLiteral("expected Text, Binary or Ping"));
    if (*type == QLatin1String("Text"))
        return Outgoing{*type, *data, {}};
    auto decoded =
        QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fields.refuse<Outgoing>(QStringLiteral("data"),
                                       QStringLiteral("expected base64 text"));
    return Outgoing{*type, {}, std::move(*decoded)};
}
} // namespace

WebSocketService::WebSocketService(WebSocketTimeouts timeouts)
    : timeouts_(timeouts) {}

void WebSocketService::attach(ServiceContext&) {
    warmUpTlsInBackground();
}

QList<Command> WebSocketService::commands() {
    return {
        row(this, "connect", kGrant, &WebSocketService::connectTo,
            requestUrlScope({{QStringLiteral("ws"), QStringLiteral("wss")},
                             QStringLiteral("websocket"),
                             QStringLiteral("invalid WebSocket URL: expected ws:// or wss://"),
                             QStringLiteral("invalid WebSocket URL: expected ws:// or wss://")})),
        row(this, "send", kGrant, &WebSocketService::send),
        row(this, "disconnect", kGrant, &WebSocketService::disconnectFrom)};
}

QString WebSocketService::eventName(quint32 id) {
    return QStringLiteral("websocket:%1").arg(id);
}

void WebSocketService::connectTo(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto id = args.u32(QStringLiteral("id"));
    const auto url = args.text(QStringLiteral("url"));
    const auto headers = readHeaderList(args, QStringLiteral("headers"));
    if (args.refused(reply))
        return;
    const PageRef page{call.window, call.page};
    PageResources& connections = context().pageResources();
    if (connections.find(page, kKind, *id))
        return reply.fail(QStringLiteral("connection %1 already exists").arg(*id));

    QNetworkRequest request(QUrl(*url, QUrl::StrictMode));
    applyHeaders(request, *headers);
    auto* connection = new WebSocketConnection(timeouts_, this);
    connections.add(page, kKind, *id, connection);
    const QString event = eventName(*id);
    ServiceContext& app = context();
    connect(connection, &WebSocketConnection::opened, this,
            [reply, id = *id] { reply.ok(qint64(id)); });
    connect(connection, &WebSocketConnection::failed, this,
            [&app, page, id = *id, connection, reply](const QString& error) {
                app.pageResources().release(page, kKind, id, connection);
                reply.fail(error);
            });
    connect(
        connection, &WebSocketConnection::received, this,
        [&app, page, event](const QJsonObject& message) { app.emitToPage(page, event, message); });
    connect(connection, &WebSocketConnection::ended, this,
            [&app, page, id = *id, connection, event](const QJsonValue& close) {
                app.pageResources().release(page, kKind, id, connection);
                app.emitToPage(page, event,
                               QJsonObject{{QStringLiteral("type"), QStringLiteral("Close")},
                                           {QStringLiteral("data"), close}});
            });
    connection->open(request);
}

void WebSocketService::send(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto id = args.u32(QStringLiteral("id"));
    const auto message = readOutgoing(args);
    if (args.refused(reply))
        return;
    auto* connection =
        context().pageResources().find<WebSocketConnection>({call.window, call.page}, kKind, *id);
    if (!connection || !connection->isOpen())
        return reply.fail(QStringLiteral("connection %1 is not open").arg(*id));
    if (message->type == QLatin1String("Text"))
        connection->sendText(message->text);
    else if (message->type == QLatin1String("Binary"))
        connection->sendBinary(message->bytes);
    else
        connection->ping(message->bytes);
    reply.ok();
}

void WebSocketService::disconnectFrom(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto id = args.u32(QStringLiteral("id"));
    if (args.refused(reply))
        return;
    auto* connection =
        context().pageResources().find<WebSocketConnection>({call.window, call.page}, kKind, *id);
    if (!connection)
        return reply.fail(QStringLiteral("connection %1 not found").arg(*id));
    connection->close(QWebSocketProtocol::CloseCodeNormal,
                      QStringLiteral("Disconnected by client"));
    reply.ok();
}

} // namespace framework
