#include "websocket_connection.h"

#include <QRegularExpression>
#include <QWebSocket>

namespace framework {

namespace {

constexpr auto kCloseGrace = std::chrono::seconds(5);
// Qt's own limits let a peer make the host hold gigabytes; a larger message ends the connection
// with 1009 (message too big) before its payload is read.
constexpr quint64 kMaxIncomingBytes = 1024 * 1024;
// Marks the pings the connection sends to find a peer that stopped answering; their pongs are not
// the page's business.
const QByteArray kKeepAlive = QByteArrayLiteral("keep-alive");

QJsonObject typed(const char* type, const QJsonValue& data) {
    return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("data"), data}};
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

QString connectFailureText(const QString& socketError) {
    // Qt names the status only in its error text, e.g. "QWebSocketPrivate::processHandshake:
    // Unhandled http status code: 401 (Unauthorized)."
    static const QRegularExpression status(
        QStringLiteral("status code: (\\d{3})(?: \\(([^)]*)\\))?"));
    static const QRegularExpression origin(QStringLiteral("^QWebSocketPrivate::\\w+: "));
    const QRegularExpressionMatch match = status.match(socketError);
    if (match.hasMatch()) {
        QString text =
            QStringLiteral("WebSocket handshake refused with HTTP status ") + match.captured(1);
        if (!match.captured(2).isEmpty())
            text += QStringLiteral(" (") + match.captured(2) + QLatin1Char(')');
        return text;
    }
    return QStringLiteral("WebSocket connection failed: ") + QString(socketError).remove(origin);
}

WebSocketConnection::WebSocketConnection(const WebSocketTimeouts& timeouts, QObject* parent)
    : PageResource(parent)
    , socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
    handshakeTimer_.setSingleShot(true);
    handshakeTimer_.setInterval(timeouts.handshake);
    pingTimer_.setInterval(timeouts.pingInterval);
    pongTimer_.setSingleShot(true);
    pongTimer_.setInterval(timeouts.pongTimeout);
    socket_->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    socket_->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);

    connect(&handshakeTimer_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("WebSocket handshake timed out")); });
    connect(&pingTimer_, &QTimer::timeout, this, [this] {
        socket_->ping(kKeepAlive);
        if (!pongTimer_.isActive())
            pongTimer_.start();
    });
    connect(&pongTimer_, &QTimer::timeout, this, [this] { end(QJsonValue::Null); });

    // Attached before the socket opens: frames that arrive with the upgrade answer are not lost.
    connect(socket_, &QWebSocket::connected, this, &WebSocketConnection::onConnected);
    connect(socket_, &QWebSocket::disconnected, this, &WebSocketConnection::onDisconnected);
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &WebSocketConnection::onSocketError);
    connect(socket_, &QWebSocket::aboutToClose, this, [this] {
        if (!closingFromHere_)
            peerClosed_ = true;
    });
    connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (state_ == State::Open)
            emit received(typed("Text", text));
    });
    connect(socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
        if (state_ == State::Open)
            emit received(typed("Binary", base64(data)));
    });
    connect(socket_, &QWebSocket::pong, this, [this](quint64, const QByteArray& payload) {
        pongTimer_.stop();
        if (state_ == State::Open && payload != kKeepAlive)
            emit received(typed("Pong", base64(payload)));
    });
}

WebSocketConnection::~WebSocketConnection() {
    // The socket goes after the timers; nothing it says then may reach this object.
    disconnect(socket_, nullptr, this, nullptr);
}

void WebSocketConnection::open(const QNetworkRequest& request) {
    state_ = State::Connecting;
    handshakeTimer_.start();
    socket_->open(request);
}

void WebSocketConnection::sendText(const QString& text) {
    socket_->sendTextMessage(text);
}

void WebSocketConnection::sendBinary(const QByteArray& data) {
    socket_->sendBinaryMessage(data);
}

void WebSocketConnection::ping(const QByteArray& payload) {
    socket_->ping(payload);
}

void WebSocketConnection::onConnected() {
    if (state_ != State::Connecting)
        return;
    state_ = State::Open;
    handshakeTimer_.stop();
    pingTimer_.start();
    emit opened();
}

void WebSocketConnection::onDisconnected() {
    if (state_ == State::Connecting)
        fail(connectFailureText(socket_->errorString()));
    else if (state_ == State::Open)
        end(receivedClose());
}

void WebSocketConnection::onSocketError() {
    // After a refused upgrade Qt reports the error but keeps the socket; end it here.
    if (state_ == State::Connecting)
        fail(connectFailureText(socket_->errorString()));
    else if (state_ == State::Open)
        end(receivedClose());
}

QJsonValue WebSocketConnection::receivedClose() const {
    const int code = socket_->closeCode();
    if (!peerClosed_ || code == QWebSocketProtocol::CloseCodeMissingStatusCode ||
        code == QWebSocketProtocol::CloseCodeAbnormalDisconnection)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("code"), code},
                       {QStringLiteral("reason"), socket_->closeReason()}};
}

void WebSocketConnection::fail(const QString& error) {
    state_ = State::Done;
    emit failed(error);
    socket_->abort();
    retire();
}

void WebSocketConnection::end(const QJsonValue& close) {
    state_ = State::Done;
    emit ended(close);
    socket_->abort();
    retire();
}

void WebSocketConnection::close(quint16 code, const QString& reason) {
    const State was = state_;
    state_ = State::Done;
    closingFromHere_ = true;
    socket_->close(QWebSocketProtocol::CloseCode(code), reason);
    if (was == State::Connecting)
        emit failed(QStringLiteral("WebSocket connection closed before it opened"));
    else if (was == State::Open)
        emit ended(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("reason"), reason}});
    retire();
}

void WebSocketConnection::discard() {
    state_ = State::Done;
    closingFromHere_ = true;
    socket_->close(QWebSocketProtocol::CloseCodeGoingAway);
    retire();
}

void WebSocketConnection::retire() {
    handshakeTimer_.stop();
    pingTimer_.stop();
    pongTimer_.stop();
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
        deleteLater();
        return;
    }
    // Give the close frame time to leave before the socket goes.
    connect(socket_, &QWebSocket::disconnected, this, &QObject::deleteLater);
    QTimer::singleShot(kCloseGrace, this, [this] {
        socket_->abort();
        deleteLater();
    });
}

} // namespace framework
