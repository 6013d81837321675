#pragma once

// Loopback servers for the network service tests: each answers what the test scripts and keeps
// what it was sent.

#include <QCryptographicHash>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <optional>

namespace loopback {

inline QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body,
                               const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

// Reads one request head per connection and hands it, with the socket, to `onRequest`.
class RequestServer : public QObject {
public:
    RequestServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QList<QByteArray> heads;    // every request head received, in order
    QList<QTcpSocket*> sockets; // every connection, in order

protected:
    virtual void onRequest(QTcpSocket* socket, const QByteArray& head) = 0;

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0 || handled_.contains(socket))
            return;
        handled_.insert(socket);
        heads.append(buffer.left(end + 4));
        onRequest(socket, buffer.left(end + 4));
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QSet<QTcpSocket*> handled_;
};

// Answers by path with a canned raw response; a path without one stalls. With
// `closeAfterAnswer` it closes the connection once the answer is written, which ends a body
// that announces no length.
class HttpPeer : public RequestServer {
public:
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    QHash<QByteArray, QByteArray> answers; // path -> raw HTTP response
    bool closeAfterAnswer = false;

protected:
    void onRequest(QTcpSocket* socket, const QByteArray& head) override {
        const QByteArray path = head.split(' ').value(1);
        if (!answers.contains(path))
            return;
        socket->write(answers.value(path));
        if (closeAfterAnswer)
            socket->disconnectFromHost();
    }
};

// The server side of a WebSocket upgrade, done by hand so a test controls every byte:
// `refusal` answers the upgrade with that raw HTTP response, `stallHandshake` answers nothing,
// otherwise it accepts and writes `afterUpgrade` in the same packet. It never answers a ping.
class RawWebSocketPeer : public RequestServer {
public:
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/stream").arg(port()); }
    std::optional<QByteArray> refusal;
    bool stallHandshake = false;
    QByteArray afterUpgrade;

    // Server frames are not masked.
    static QByteArray frame(quint8 opcode, const QByteArray& payload) {
        return QByteArray(1, char(0x80 | opcode)) + char(payload.size()) + payload;
    }
    static QByteArray close(quint16 code, const QByteArray& reason) {
        return frame(0x8, QByteArray(1, char(code >> 8)) + char(code & 0xff) + reason);
    }

protected:
    void onRequest(QTcpSocket* socket, const QByteArray& head) override {
        if (stallHandshake)
            return;
        if (refusal) {
            socket->write(*refusal);
            return;
        }
        static const QRegularExpression keyLine(QStringLiteral("Sec-WebSocket-Key: (\\S+)"));
        const QByteArray key = keyLine.match(QString::fromLatin1(head)).captured(1).toLatin1();
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                      accept + "\r\n\r\n" + afterUpgrade);
    }
};

// A TLS server with a self-signed certificate made for the test; it only shakes hands.
class SelfSignedTlsPeer {
public:
    // Empty when the certificate could not be made (no openssl tool, no TLS backend).
    QString error;

    SelfSignedTlsPeer() {
        const QString cert = dir_.filePath(QStringLiteral("cert.pem"));
        const QString key = dir_.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out",
                       cert});
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
            error = QStringLiteral("openssl could not make a certificate");
            return;
        }
        QFile certFile(cert);
        QFile keyFile(key);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
        server_.setSslConfiguration(config);
        if (!server_.listen(QHostAddress::LocalHost))
            error = QStringLiteral("TLS server did not listen");
    }

    QString origin() const {
        return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort());
    }

private:
    QTemporaryDir dir_;
    QSslServer server_;
};

} // namespace loopback
