#pragma once

#include "core/service.h"
#include "websocket_connection.h"

#include <QPointer>

#include <map>
#include <utility>

namespace framework {

// WebSocket client connections for pages. The page picks the connection's id and listens to the
// event "websocket:<id>" before it calls `websocket|connect`, so no frame is lost; every message
// of the connection, the final Close included, goes to that window as that event:
// {type: "Text", data: text}, {type: "Binary" | "Pong", data: base64}, or
// {type: "Close", data: {code, reason} | null}. (Qt answers pings itself and does not show them.)
class WebSocketService : public Service {
    Q_OBJECT
public:
    explicit WebSocketService(WebSocketTimeouts timeouts = {});

    QString name() const override { return QStringLiteral("websocket"); }
    QList<Permission> permissions() const override;
    void attach(Application& app) override;
    void invoke(const Invocation& inv, const Reply& reply) override;
    void pageGone(const QString& window, quint64 page) override;

    static QString eventName(quint32 id);

signals:
    // A message for one window's page; attach() hands these to the application's events.
    void hostEvent(const QString& window, const QString& event, const QJsonValue& payload);

private:
    using Key = std::pair<QString, quint32>; // window, connection id
    struct Entry {
        quint64 page;
        QPointer<WebSocketConnection> connection;
    };

    void connectTo(const Invocation& inv, const Reply& reply);
    void send(const Invocation& inv, const Reply& reply);
    void disconnectFrom(const Invocation& inv, const Reply& reply);
    WebSocketConnection* find(const Invocation& inv, quint32 id) const;
    void forget(const Key& key, const WebSocketConnection* connection);

    WebSocketTimeouts timeouts_;
    std::map<Key, Entry> connections_;
};

} // namespace framework
