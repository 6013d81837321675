#pragma once

// Loopback servers for the network service tests: each answers what the test scripts and keeps
// what it was sent.

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace loopback {

inline QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body,
                               const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

// Reads one request head per connection and hands it, with the socket, to `onRequest`.
// A TLS server hands a connection on only once its handshake has passed.
class RequestServer : public QObject {
public:
    explicit RequestServer(std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : server_(std::move(server)) {
        server_->listen(QHostAddress::LocalHost);
        connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                read(socket); // bytes that came with the handshake
            }
        });
    }

    quint16 port() const { return server_->serverPort(); }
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

    std::unique_ptr<QTcpServer> server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QSet<QTcpSocket*> handled_;
};

// Answers by path with a canned raw response; a path without one stalls. With
// `closeAfterAnswer` it closes the connection once the answer is written, which ends a body
// that announces no length.
class HttpPeer : public RequestServer {
public:
    HttpPeer() = default;
    HttpPeer(std::unique_ptr<QTcpServer> server, QString scheme)
        : RequestServer(std::move(server))
        , scheme_(std::move(scheme)) {}

    QString origin() const { return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_).arg(port()); }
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

private:
    QString scheme_ = QStringLiteral("http");
};

// Answers every request with a head that announces a long body, then sends one byte of it per
// `interval`: never silent for long, never done soon.
class TricklePeer : public RequestServer {
public:
    explicit TricklePeer(std::chrono::milliseconds interval = std::chrono::milliseconds(20))
        : interval_(interval) {}
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

protected:
    void onRequest(QTcpSocket* socket, const QByteArray&) override {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        drip->start(interval_);
    }

private:
    std::chrono::milliseconds interval_;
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

    // Server frames are not masked. A frame without `final` is followed by continuations
    // (opcode 0), the last one final.
    static QByteArray frame(quint8 opcode, const QByteArray& payload, bool final = true) {
        QByteArray head(1, char((final ? 0x80 : 0) | opcode));
        const quint64 size = quint64(payload.size());
        const int lengthBytes = size < 126 ? 0 : size <= 0xffff ? 2 : 8;
        head += char(lengthBytes == 0 ? size : lengthBytes == 2 ? 126 : 127);
        for (int shift = 8 * (lengthBytes - 1); shift >= 0; shift -= 8)
            head += char((size >> shift) & 0xff);
        return head + payload;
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

// Runs the openssl tool; false when it is missing or fails.
inline bool runOpenssl(const QStringList& args) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    return openssl.waitForFinished(20000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A TLS server with a self-signed certificate made for the test; it only shakes hands.
class SelfSignedTlsPeer {
public:
    // Empty when the certificate could not be made (no openssl tool, no TLS backend).
    QString error;

    SelfSignedTlsPeer() {
        const QString cert = dir_.filePath(QStringLiteral("cert.pem"));
        const QString key = dir_.filePath(QStringLiteral("key.pem"));
        if (!runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt",
                         "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                         "/CN=127.0.0.1", "-keyout", key, "-out", cert})) {
            error = QStringLiteral("openssl could not make a certificate");
            return;
        }
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(readAll(cert), QSsl::Pem));
        config.setPrivateKey(QSslKey(readAll(key), QSsl::Ec, QSsl::Pem));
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

// A throwaway certificate authority and a server certificate it issued for 127.0.0.1.
class TestCertificateAuthority {
public:
    QString error; // empty when both were made

    TestCertificateAuthority() {
        const auto path = [this](const char* name) { return dir_.filePath(QLatin1String(name)); };
        QFile extensions(path("server.ext"));
        extensions.open(QIODevice::WriteOnly);
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n");
        extensions.close();
        const QStringList newKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes"};
        if (!runOpenssl(QStringList{"req", "-x509"} + newKey +
                        QStringList{"-days", "1", "-subj", "/CN=Updater Test CA", "-addext",
                                    "basicConstraints=critical,CA:TRUE", "-addext",
                                    "keyUsage=critical,keyCertSign,cRLSign", "-keyout",
                                    path("ca.key"), "-out", path("ca.pem")}) ||
            !runOpenssl(QStringList{"req"} + newKey +
                        QStringList{"-subj", "/CN=127.0.0.1", "-keyout", path("server.key"), "-out",
                                    path("server.csr")}) ||
            !runOpenssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
                         path("ca.key"), "-CAcreateserial", "-days", "1", "-extfile",
                         path("server.ext"), "-out", path("server.pem")})) {
            error = QStringLiteral("openssl could not make the test certificates");
            return;
        }
        certificate = QSslCertificate(readAll(path("ca.pem")), QSsl::Pem);
        serverConfiguration = QSslConfiguration::defaultConfiguration();
        serverConfiguration.setLocalCertificate(
            QSslCertificate(readAll(path("server.pem")), QSsl::Pem));
        serverConfiguration.setPrivateKey(
            QSslKey(readAll(path("server.key")), QSsl::Ec, QSsl::Pem));
    }

    // A client configuration that trusts this authority alone.
    QSslConfiguration trustingClient() const {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates({certificate});
        return config;
    }

    QSslCertificate certificate;
    QSslConfiguration serverConfiguration;

private:
    QTemporaryDir dir_;
};

// HttpPeer over TLS, with a certificate from `authority`.
class HttpsPeer : public HttpPeer {
public:
    explicit HttpsPeer(const TestCertificateAuthority& authority)
        : HttpPeer(tlsServer(authority), QStringLiteral("https")) {}

private:
    static std::unique_ptr<QTcpServer> tlsServer(const TestCertificateAuthority& authority) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(authority.serverConfiguration);
        return server;
    }
};

} // namespace loopback
