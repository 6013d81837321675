#include "websocket_service.h"
#include "core/errors.h"

#include "core/application.h"
#include "core/arg_reader.h"
#include "services/http/header_list.h"

#include <QWebSocketProtocol>

namespace framework {

namespace {
const QString kConnect = QStringLiteral("websocket|connect");
const QString kSend = QStringLiteral("websocket|send");
const QString kDisconnect = QStringLiteral("websocket|disconnect");
} // namespace

WebSocketService::WebSocketService(WebSocketTimeouts timeouts)
    : timeouts_(timeouts) {}

QList<Permission> WebSocketService::permissions() const {
    return {{QStringLiteral("websocket:default"), {kConnect, kSend, kDisconnect}}};
}

void WebSocketService::attach(Application& app) {
    connect(this, &WebSocketService::hostEvent, &app,
            [&app](const QString& window, const QString& event, const QJsonValue& payload) {
                app.emitTo(window, event, payload);
            });
}

QString WebSocketService::eventName(quint32 id) {
    return QStringLiteral("websocket:%1").arg(id);
}

void WebSocketService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == kConnect)
        return connectTo(inv, reply);
    if (inv.command == kSend)
        return send(inv, reply);
    if (inv.command == kDisconnect)
        return disconnectFrom(inv, reply);
    reply.fail(commandNotFound(inv.command));
}

void WebSocketService::connectTo(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const quint32 id = args.u32(QStringLiteral("id"));
    const QUrl url(args.text(QStringLiteral("url")), QUrl::StrictMode);
    QNetworkRequest request(url);
    applyHeaders(request, readHeaderList(args, QStringLiteral("headers")));
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss")))
        return reply.fail(QStringLiteral("invalid WebSocket URL: expected ws:// or wss://"));
    const Key key{inv.window, id};
    if (connections_.count(key))
        return reply.fail(QStringLiteral("connection %1 already exists").arg(id));

    auto* connection = new WebSocketConnection(timeouts_, this);
    connections_[key] = Entry{inv.page, connection};
    const QString window = inv.window;
    const QString event = eventName(id);
    connect(connection, &WebSocketConnection::opened, this, [reply, id] { reply.ok(qint64(id)); });
    connect(connection, &WebSocketConnection::failed, this,
            [this, key, connection, reply](const QString& error) {
                forget(key, connection);
                reply.fail(error);
            });
    connect(connection, &WebSocketConnection::received, this,
            [this, window, event](const QJsonObject& message) {
                emit hostEvent(window, event, message);
            });
    connect(connection, &WebSocketConnection::ended, this,
            [this, key, connection, window, event](const QJsonValue& close) {
                forget(key, connection);
                emit hostEvent(window, event,
                               QJsonObject{{QStringLiteral("type"), QStringLiteral("Close")},
                                           {QStringLiteral("data"), close}});
            });
    connection->open(request);
}

void WebSocketService::send(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const quint32 id = args.u32(QStringLiteral("id"));
    const ArgReader fields(inv.command, args.object(QStringLiteral("message")));
    const QString type = fields.text(QStringLiteral("type"));
    const QString data = fields.text(QStringLiteral("data"));
    const bool text = type == QLatin1String("Text");
    if (!text && type != QLatin1String("Binary") && type != QLatin1String("Ping"))
        fields.reject(QStringLiteral("type"), QStringLiteral("expected Text, Binary or Ping"));
    QByteArray bytes;
    if (!text) {
        auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fields.reject(QStringLiteral("data"), QStringLiteral("expected base64 text"));
        bytes = std::move(*decoded);
    }
    WebSocketConnection* connection = find(inv, id);
    if (!connection || !connection->isOpen())
        return reply.fail(QStringLiteral("connection %1 is not open").arg(id));
    if (text)
        connection->sendText(data);
    else if (type == QLatin1String("Binary"))
        connection->sendBinary(bytes);
    else
        connection->ping(bytes);
    reply.ok();
}

void WebSocketService::disconnectFrom(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const quint32 id = args.u32(QStringLiteral("id"));
    WebSocketConnection* connection = find(inv, id);
    if (!connection)
        return reply.fail(QStringLiteral("connection %1 not found").arg(id));
    connection->close(QWebSocketProtocol::CloseCodeNormal,
                      QStringLiteral("Disconnected by client"));
    reply.ok();
}

WebSocketConnection* WebSocketService::find(const Invocation& inv, quint32 id) const {
    const auto found = connections_.find(Key{inv.window, id});
    if (found == connections_.end() || found->second.page != inv.page)
        return nullptr;
    return found->second.connection;
}

void WebSocketService::forget(const Key& key, const WebSocketConnection* connection) {
    const auto found = connections_.find(key);
    if (found != connections_.end() && found->second.connection == connection)
        connections_.erase(found);
}

void WebSocketService::pageGone(const QString& window, quint64 page) {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->first.first == window && it->second.page == page) {
            const QPointer<WebSocketConnection> connection = it->second.connection;
            it = connections_.erase(it);
            if (connection)
                connection->discard();
        } else {
            ++it;
        }
    }
}

} // namespace framework
