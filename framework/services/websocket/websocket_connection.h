#pragma once

#include "core/page_resources.h"

#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>

#include <chrono>

class QWebSocket;

namespace framework {

struct WebSocketTimeouts {
    std::chrono::milliseconds handshake = std::chrono::seconds(30);
    std::chrono::milliseconds pingInterval = std::chrono::seconds(30);
    std::chrono::milliseconds pongTimeout = std::chrono::seconds(10);
};

// One client connection. Before it opens it ends in opened() or failed(); once open it reports
// every message as received() and its end, whatever the cause, once as ended() with the close
// frame's {code, reason}, or null when none arrived (a lost connection, a peer that stopped
// answering pings). A message or frame over 1 MiB ends it as a close with code 1009. Deletes
// itself when its socket is gone.
class WebSocketConnection : public PageResource {
    Q_OBJECT
public:
    WebSocketConnection(const WebSocketTimeouts& timeouts, QObject* parent);
    ~WebSocketConnection() override;

    // No Origin header is sent: servers refuse cross-origin upgrades, and the page's origin is
    // not the server's.
    void open(const QNetworkRequest& request);
    bool isOpen() const { return state_ == State::Open; }

    void sendText(const QString& text);
    void sendBinary(const QByteArray& data);
    void ping(const QByteArray& payload);

    // Ends from this side with a close frame; an open connection reports ended() with it, one
    // still connecting reports failed().
    void close(quint16 code, const QString& reason);
    // Ends without any report.
    void discard() override;

signals:
    void opened();
    void failed(const QString& error);
    void received(const QJsonObject& message);
    void ended(const QJsonValue& close);

private:
    enum class State { Idle, Connecting, Open, Done };

    void onConnected();
    void onDisconnected();
    void onSocketError();
    void fail(const QString& error);
    void end(const QJsonValue& close);
    QJsonValue receivedClose() const;
    void retire();

    QWebSocket* socket_;
    QTimer handshakeTimer_;
    QTimer pingTimer_;
    QTimer pongTimer_;
    State state_ = State::Idle;
    bool closingFromHere_ = false;
    bool peerClosed_ = false;
};

// The text for a failed connect; an upgrade answered with another status than 101 names it, as
// in "WebSocket handshake refused with HTTP status 401 (Unauthorized)".
QString connectFailureText(const QString& socketError);

} // namespace framework
