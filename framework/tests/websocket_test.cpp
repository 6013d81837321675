#include "loopback_peers.h"
#include "reply_capture.h"
#include "service_harness.h"

#include "core/arg_reader.h"
#include "services/websocket/websocket_service.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <unistd.h>

using framework::WebSocketService;
using loopback::RawWebSocketPeer;

namespace {

using namespace std::chrono_literals;

const QStringList kScope{QStringLiteral("ws://*:*/**"), QStringLiteral("wss://*:*/**")};

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// An echo server that keeps how each client closed.
class EchoServer : public QObject {
public:
    EchoServer() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket* socket = server.nextPendingConnection();
            connect(socket, &QWebSocket::textMessageReceived, socket,
                    [socket](const QString& text) { socket->sendTextMessage(text); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                closes.append({socket->closeCode(), socket->closeReason()});
            });
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1/").arg(server.serverPort()); }

    QList<std::pair<int, QString>> closes;
    // Last, so its sockets go first: they report their end into `closes`.
    QWebSocketServer server{QStringLiteral("echo"), QWebSocketServer::NonSecureMode};
};

class WebSocketTest : public ::testing::Test {
protected:
    // Short, so that the time-outs are seen soon.
    explicit WebSocketTest(framework::WebSocketTimeouts timeouts = {.handshake = 300ms,
                                                                    .pingInterval = 100ms,
                                                                    .pongTimeout = 200ms})
        : service(timeouts) {}

    std::shared_ptr<testreply::Answer> call(const QString& command, const QJsonObject& args,
                                            quint64 page = 1, const QStringList& scope = kScope) {
        return harness.call(command, args, scope, page);
    }
    std::shared_ptr<testreply::Answer> connectTo(const QString& url, quint32 id = 1) {
        return call("websocket|connect",
                    {{"id", qint64(id)},
                     {"url", url},
                     {"headers", QJsonArray{QJsonArray{"X-Gotify-Key", "secret-token"}}}});
    }
    void open(const QString& url) {
        const auto answer = connectTo(url);
        ASSERT_TRUE(answer->wait());
        ASSERT_TRUE(answer->ok) << answer->value.toString().toStdString();
        ASSERT_EQ(answer->value.toInt(), 1);
    }
    bool waitForClose() {
        return QTest::qWaitFor(
            [this] { return !events.isEmpty() && events.last().payload["type"] == "Close"; }, 5000);
    }

    WebSocketService service;
    testservice::Harness harness{service};
    // What the service sent to pages.
    QList<testservice::Emitted>& events = harness.emitted;
};

TEST_F(WebSocketTest, SendsThePagesHeadersWithoutOriginAndLosesNoEarlyFrame) {
    RawWebSocketPeer peer;
    peer.afterUpgrade = RawWebSocketPeer::frame(0x1, R"({"id":1})");
    open(peer.url());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !events.isEmpty(); }, 5000));
    EXPECT_EQ(events.first().window, "main");
    EXPECT_EQ(events.first().page, 1u); // that page alone: a reloaded one never hears it
    EXPECT_EQ(events.first().event, "websocket:1");
    EXPECT_EQ(events.first().payload, (QJsonObject{{"type", "Text"}, {"data", R"({"id":1})"}}));
    const QByteArray head = peer.heads.first();
    EXPECT_TRUE(head.contains("\r\nX-Gotify-Key: secret-token\r\n")) << head.constData();
    EXPECT_FALSE(head.contains("Origin")) << head.constData();
}

TEST_F(WebSocketTest, ARefusedHandshakeRejectsTheConnectWithItsStatus) {
    struct Row {
        QByteArray response;
        QString error;
    };
    for (const Row& row : {
             Row{loopback::httpResponse(401, "Unauthorized", R"({"error":"Unauthorized"})"),
                 "WebSocket handshake refused with HTTP status 401 (Unauthorized)"},
             Row{loopback::httpResponse(403, "Forbidden", ""),
                 "WebSocket handshake refused with HTTP status 403 (Forbidden)"},
             Row{loopback::httpResponse(502, "Bad Gateway", ""),
                 "WebSocket handshake refused with HTTP status 502 (Bad Gateway)"},
         }) {
        RawWebSocketPeer peer;
        peer.refusal = row.response;
        const auto answer = connectTo(peer.url());
        ASSERT_TRUE(answer->wait(2000));
        EXPECT_FALSE(answer->ok);
        EXPECT_EQ(answer->value.toString(), row.error);
        EXPECT_FALSE(answer->value.toString().contains("secret-token"));
    }
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(WebSocketTest, AFailedOrStalledConnectIsRejected) {
    RawWebSocketPeer stalled;
    stalled.stallHandshake = true;
    const auto timedOut = connectTo(stalled.url(), 1);
    ASSERT_TRUE(timedOut->wait(2000));
    EXPECT_EQ(timedOut->value.toString(), "WebSocket handshake timed out");

    quint16 freePort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        freePort = probe.serverPort();
    }
    const auto refused = connectTo(QStringLiteral("ws://127.0.0.1:%1/stream").arg(freePort), 2);
    ASSERT_TRUE(refused->wait(2000));
    EXPECT_EQ(refused->value.toString(), "WebSocket connection failed: Connection refused");
}

// However the server ends the connection, the page hears one Close.
TEST_F(WebSocketTest, EveryEndReachesThePageAsAClose) {
    struct Row {
        const char* name;
        QByteArray frames;
        bool abortAfterUpgrade;
        QJsonValue close;
    };
    const QJsonValue noCode = QJsonValue::Null;
    // Qt reports a close frame without a code as a normal close.
    const QJsonObject normal{{"code", 1000}, {"reason", ""}};
    for (const Row& row : {
             Row{"1008", RawWebSocketPeer::close(1008, "bad token"), false,
                 QJsonObject{{"code", 1008}, {"reason", "bad token"}}},
             Row{"empty close frame", RawWebSocketPeer::frame(0x8, {}), false, normal},
             Row{"tcp abort", {}, true, noCode},
             Row{"no pong", {}, false, noCode},
         }) {
        events.clear();
        RawWebSocketPeer peer;
        peer.afterUpgrade = row.frames;
        open(peer.url());
        if (row.abortAfterUpgrade) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.sockets.isEmpty(); }, 2000));
            peer.sockets.first()->abort();
        }
        ASSERT_TRUE(waitForClose()) << row.name;
        EXPECT_EQ(events.size(), 1) << row.name;
        EXPECT_EQ(events.last().payload["data"], row.close) << row.name;
        const auto send = call("websocket|send", {{"id", 1},
                                                  {"message", QJsonObject{
                                                                  {"type", "Text"},
                                                                  {"data", "x"},
                                                              }}});
        EXPECT_EQ(send->value.toString(), "connection 1 is not open") << row.name;
    }
}

// For a test that must not end by a time-out under load: the raw peer never answers a ping.
class PatientWebSocketTest : public WebSocketTest {
protected:
    PatientWebSocketTest()
        : WebSocketTest({.handshake = 20s, .pingInterval = 20s, .pongTimeout = 20s}) {}
};

// A hostile server's huge frame, or a message of frames that add up past the cap, is refused
// before it is held whole; the page connects again and the next frame comes through.
TEST_F(PatientWebSocketTest, AMessageOverTheCapClosesWith1009WithoutBeingHeld) {
    const QByteArray part(700 * 1024, 'x');
    struct Row {
        const char* name;
        QByteArray frames;
    };
    for (const Row& row : {
             Row{"one frame", RawWebSocketPeer::frame(0x1, QByteArray(2 * 1024 * 1024, 'x'))},
             Row{"fragments", RawWebSocketPeer::frame(0x1, part, false) +
                                  RawWebSocketPeer::frame(0x0, part, false) +
                                  RawWebSocketPeer::frame(0x0, part)},
         }) {
        events.clear();
        RawWebSocketPeer peer;
        peer.afterUpgrade = row.frames;
        const qint64 before = residentBytes();
        open(peer.url());
        ASSERT_TRUE(waitForClose()) << row.name;
        ASSERT_EQ(events.size(), 1) << row.name;
        EXPECT_EQ(events.last().payload["data"]["code"], 1009) << row.name;
        EXPECT_LT(residentBytes() - before, 16 * 1024 * 1024) << row.name;

        peer.afterUpgrade = RawWebSocketPeer::frame(0x1, R"({"id":2})");
        const auto again = connectTo(peer.url(), 2);
        ASSERT_TRUE(again->wait()) << row.name;
        ASSERT_TRUE(again->ok) << again->value.toString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return events.size() == 2; }, 5000)) << row.name;
        EXPECT_EQ(events.last().event, "websocket:2");
        EXPECT_EQ(events.last().payload, (QJsonObject{{"type", "Text"}, {"data", R"({"id":2})"}}));
        EXPECT_TRUE(call("websocket|disconnect", {{"id", 2}})->ok);
    }
}

TEST_F(WebSocketTest, SendsReceivesAndDisconnectsWithANormalClose) {
    EchoServer echo;
    open(echo.url());
    const auto sent =
        call("websocket|send",
             {{"id", 1}, {"message", QJsonObject{{"type", "Text"}, {"data", "hello"}}}});
    EXPECT_TRUE(sent->ok);
    const auto ping =
        call("websocket|send",
             {{"id", 1}, {"message", QJsonObject{{"type", "Ping"}, {"data", "cGluZw=="}}}});
    EXPECT_TRUE(ping->ok);
    ASSERT_TRUE(QTest::qWaitFor([this] { return events.size() == 2; }, 5000));
    // Several keep-alive pings went meanwhile; only the page's own pong reaches it.
    QTest::qWait(300);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].payload, (QJsonObject{{"type", "Text"}, {"data", "hello"}}));
    EXPECT_EQ(events[1].payload, (QJsonObject{{"type", "Pong"}, {"data", "cGluZw=="}}));

    EXPECT_TRUE(call("websocket|disconnect", {{"id", 1}})->ok);
    EXPECT_EQ(
        events.last().payload,
        (QJsonObject{{"type", "Close"},
                     {"data", QJsonObject{{"code", 1000}, {"reason", "Disconnected by client"}}}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !echo.closes.isEmpty(); }, 5000));
    EXPECT_EQ(echo.closes.first(), std::make_pair(1000, QString("Disconnected by client")));
    EXPECT_EQ(call("websocket|disconnect", {{"id", 1}})->value.toString(),
              "connection 1 not found");
}

TEST_F(WebSocketTest, APageThatGoesLosesItsConnectionsSilently) {
    EchoServer echo;
    open(echo.url());
    const auto other =
        call("websocket|send",
             {{"id", 1}, {"message", QJsonObject{{"type", "Text"}, {"data", "x"}}}}, 2);
    EXPECT_EQ(other->value.toString(), "connection 1 is not open");

    harness.pageGone("main", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !echo.closes.isEmpty(); }, 5000));
    EXPECT_EQ(echo.closes.first().first, 1001);
    EXPECT_TRUE(events.isEmpty());
    // The id is free again for the next page.
    const auto again = connectTo(echo.url(), 1);
    ASSERT_TRUE(again->wait());
    EXPECT_TRUE(again->ok);
}

TEST_F(WebSocketTest, RefusesBadArguments) {
    EXPECT_EQ(connectTo("http://127.0.0.1:1/stream")->value.toString(),
              "invalid WebSocket URL: expected ws:// or wss://");
    for (const QJsonObject& message :
         {QJsonObject{{"type", "Close"}, {"data", ""}},
          QJsonObject{{"type", "Binary"}, {"data", "%%"}}, QJsonObject{{"type", "Text"}}}) {
        const QString refusal =
            call("websocket|send", {{"id", 1}, {"message", message}})->value.toString();
        EXPECT_TRUE(refusal.startsWith("invalid args `")) << refusal.toStdString();
    }
}

// As for HTTP, the capability's scope decides where a page may connect.
TEST_F(WebSocketTest, AConnectOutsideTheGrantedScopeSendsNothing) {
    RawWebSocketPeer peer;
    for (const QStringList& scope :
         {QStringList{}, QStringList{"wss://*:*/**"}, QStringList{"ws://gotify.lan:*/**"}}) {
        const auto answer = call("websocket|connect", {{"id", 1}, {"url", peer.url()}}, 1, scope);
        ASSERT_TRUE(answer->done);
        EXPECT_EQ(answer->value.toString(),
                  QStringLiteral("URL %1 is not allowed by the websocket scope").arg(peer.url()));
    }
    QTest::qWait(50);
    EXPECT_TRUE(peer.heads.isEmpty());
}

} // namespace
