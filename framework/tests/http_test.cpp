#include "loopback_peers.h"
#include "reply_capture.h"
#include "service_harness.h"

#include "core/arg_reader.h"
#include "services/http/fetch_job.h"
#include "services/http/http_service.h"
#include "services/http/request_scope.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using framework::HttpService;
using loopback::httpResponse;

namespace {

using namespace std::chrono_literals;

const QStringList kScope{QStringLiteral("http://*:*/**"), QStringLiteral("https://*:*/**")};
const QJsonArray kGotifyHeaders{QJsonArray{"X-Gotify-Key", "secret-token"},
                                QJsonArray{"Accept", "application/json"}, QJsonArray{"Origin", ""}};

class HttpTest : public ::testing::Test {
protected:
    std::shared_ptr<testreply::Answer> call(const QString& command, const QJsonObject& args,
                                            const QStringList& scope = kScope) {
        return (quickHarness ? *quickHarness : harness).call(command, args, scope);
    }
    void useQuickService(framework::HttpTimeouts timeouts = {.silence = 300ms}) {
        quickHarness.reset(); // it names the service it is made for
        quick.emplace(timeouts);
        quickHarness.emplace(*quick);
    }
    std::shared_ptr<testreply::Answer> get(const QString& url, quint32 id = 1,
                                           const QJsonArray& headers = kGotifyHeaders) {
        return call("http|fetch", {{"id", qint64(id)},
                                   {"method", "GET"},
                                   {"url", url},
                                   {"headers", headers},
                                   {"body", QJsonValue::Null}});
    }
    static QString header(const QJsonValue& response, const QString& name) {
        for (const QJsonValue& pair : response[QStringLiteral("headers")].toArray())
            if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
                return pair[1].toString();
        return {};
    }

    HttpService service{{.silence = 10s}};
    testservice::Harness harness{service};
    std::optional<HttpService> quick; // for the time-outs: short ones
    std::optional<testservice::Harness> quickHarness;
    loopback::HttpPeer server;
};

TEST_F(HttpTest, EveryStatusIsAnAnswerWithItsBodyAsText) {
    struct Row {
        int status;
        QByteArray reason;
        QByteArray body;
    };
    const QByteArray unauthorized =
        R"({"error":"Unauthorized","errorCode":401,"errorDescription":"you need to provide a valid access token"})";
    for (const Row& row : {Row{401, "Unauthorized", unauthorized}, Row{403, "Forbidden", "no"},
                           Row{500, "Internal Server Error", "boom"}, Row{204, "No Content", ""},
                           Row{200, "OK", "<!doctype html><html><body>login</body></html>"}}) {
        server.answers["/version"] = httpResponse(row.status, row.reason, row.body);
        const auto answer = get(server.origin() + "/version");
        ASSERT_TRUE(answer->wait()) << row.status;
        ASSERT_TRUE(answer->ok) << row.status << answer->value.toString().toStdString();
        EXPECT_EQ(answer->value["status"].toInt(), row.status);
        EXPECT_EQ(answer->value["statusText"].toString(), QString::fromLatin1(row.reason));
        EXPECT_EQ(answer->value["body"].toString(), QString::fromUtf8(row.body));
        EXPECT_EQ(header(answer->value, "Content-Length"), QString::number(row.body.size()));
    }
}

TEST_F(HttpTest, ATextBodyKeepsItsByteOrderMark) {
    server.answers["/notes.txt"] = httpResponse(200, "OK", "\xEF\xBB\xBFhi");
    const auto answer = get(server.origin() + "/notes.txt");
    ASSERT_TRUE(answer->wait());
    ASSERT_TRUE(answer->ok) << answer->value.toString().toStdString();
    EXPECT_EQ(answer->value["body"].toString(), QString(QChar(0xFEFF)) + QStringLiteral("hi"));
}

TEST_F(HttpTest, SendsThePagesHeadersAsGivenAndNoOriginOfItsOwn) {
    server.answers["/message/7"] = httpResponse(200, "OK", "");
    const auto answer =
        call("http|fetch", {{"id", 1},
                            {"method", "delete"},
                            {"url", server.origin() + "/message/7"},
                            {"headers", QJsonArray{QJsonArray{"X-Gotify-Key", "secret-token"},
                                                   QJsonArray{"Origin", ""}}}});
    ASSERT_TRUE(answer->wait());
    ASSERT_EQ(server.heads.size(), 1);
    const QByteArray head = server.heads.first();
    EXPECT_TRUE(head.startsWith("DELETE /message/7 HTTP/1.1\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nX-Gotify-Key: secret-token\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nOrigin: \r\n")) << head.constData();
    EXPECT_EQ(head.count("Origin:"), 1);
}

TEST_F(HttpTest, SendsTheBody) {
    server.answers["/echo"] = httpResponse(201, "Created", "");
    const auto answer = call(
        "http|fetch",
        {{"id", 1}, {"method", "POST"}, {"url", server.origin() + "/echo"}, {"body", "{\"a\":1}"}});
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(answer->value["status"].toInt(), 201);
    EXPECT_TRUE(server.heads.first().contains("Content-Length: 7\r\n"));
}

// A request with a key of its own never carries it to another origin.
TEST_F(HttpTest, RedirectsOfKeyedRequestsStayInTheirOrigin) {
    loopback::HttpPeer other;
    other.answers["/version"] = httpResponse(200, "OK", "{\"version\":\"other\"}");
    server.answers["/here"] = httpResponse(200, "OK", "{\"version\":\"same\"}");
    server.answers["/away"] =
        httpResponse(302, "Found", "", "Location: " + other.origin().toLatin1() + "/version\r\n");
    server.answers["/local"] = httpResponse(302, "Found", "", "Location: /here\r\n");

    const auto away = get(server.origin() + "/away", 1);
    ASSERT_TRUE(away->wait());
    EXPECT_EQ(away->value["status"].toInt(), 302);
    EXPECT_TRUE(other.heads.isEmpty());

    const auto local = get(server.origin() + "/local", 2);
    ASSERT_TRUE(local->wait());
    EXPECT_EQ(local->value["status"].toInt(), 200);
    EXPECT_EQ(local->value["body"].toString(), "{\"version\":\"same\"}");
    EXPECT_TRUE(server.heads.last().contains("X-Gotify-Key: secret-token"));

    const auto plain = get(server.origin() + "/away", 3, QJsonArray{QJsonArray{"Accept", "*/*"}});
    ASSERT_TRUE(plain->wait());
    EXPECT_EQ(plain->value["status"].toInt(), 200);
    EXPECT_EQ(plain->value["body"].toString(), "{\"version\":\"other\"}");
}

TEST_F(HttpTest, RefusesASelfSignedCertificate) {
    loopback::SelfSignedTlsPeer tls;
    if (!tls.error.isEmpty())
        GTEST_SKIP() << tls.error.toStdString();
    const auto answer = get(tls.origin() + "/version");
    ASSERT_TRUE(answer->wait());
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->value.toString().startsWith("error sending request: SSL handshake failed"))
        << answer->value.toString().toStdString();
}

TEST_F(HttpTest, AStalledServerTimesOutAndACancelEndsARequest) {
    useQuickService();
    const auto stalled = get(server.origin() + "/stall", 1);
    ASSERT_TRUE(stalled->wait());
    EXPECT_FALSE(stalled->ok);
    EXPECT_EQ(stalled->value.toString(), "request timed out after 300 ms without data");

    const auto cancelled = get(server.origin() + "/stall", 2);
    const auto cancel = call("http|cancel", {{"id", 2}});
    EXPECT_TRUE(cancel->ok);
    ASSERT_TRUE(cancelled->wait(100));
    EXPECT_EQ(cancelled->value.toString(), "request cancelled");
}

// A body that keeps trickling in is never silent; the whole request still ends, at the bound
// the page asked for or at the service's own when that is less.
TEST_F(HttpTest, ATricklingBodyEndsAtTheWholeRequestBound) {
    struct Row {
        std::chrono::milliseconds serviceBound;
        qint64 pageBound;
        QString error;
    };
    loopback::TricklePeer trickle;
    for (const Row& row : {Row{10s, 300, "request timed out after 300 ms"},
                           Row{300ms, 100000, "request timed out after 300 ms"}}) {
        useQuickService({.silence = 10s, .whole = row.serviceBound});
        const auto answer = call("http|fetch", {{"id", 1},
                                                {"method", "GET"},
                                                {"url", trickle.origin() + "/slow"},
                                                {"timeoutMs", row.pageBound}});
        ASSERT_TRUE(answer->wait());
        EXPECT_FALSE(answer->ok);
        EXPECT_EQ(answer->value.toString(), row.error);
    }
    const auto refused =
        call("http|fetch",
             {{"id", 2}, {"method", "GET"}, {"url", trickle.origin() + "/slow"}, {"timeoutMs", 0}});
    EXPECT_TRUE(refused->value.toString().startsWith("invalid args `timeoutMs`"))
        << refused->value.toString().toStdString();
}

TEST_F(HttpTest, APageThatGoesTakesItsRequestsAlong) {
    const auto pending = get(server.origin() + "/stall", 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.heads.isEmpty(); }, 5000));
    harness.pageGone("main", 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return server.sockets.first()->state() != QAbstractSocket::ConnectedState; },
        5000));
    EXPECT_FALSE(pending->done);
}

TEST_F(HttpTest, RefusesWhatItMayNotSend) {
    struct Row {
        QString url;
        QStringList scope;
        QString error;
    };
    for (const Row& row : {
             Row{"ftp://127.0.0.1/file", kScope,
                 "URL scheme of ftp://127.0.0.1/file is not http or https"},
             Row{"file:///etc/passwd", kScope, "invalid URL"},
             Row{"http://127.0.0.1:1/x",
                 {"https://*:*/**"},
                 "URL http://127.0.0.1:1/x is not allowed by the http scope"},
             Row{"http://127.0.0.1:1/x",
                 {},
                 "URL http://127.0.0.1:1/x is not allowed by the http scope"},
         }) {
        const auto answer =
            call("http|fetch", {{"id", 1}, {"method", "GET"}, {"url", row.url}}, row.scope);
        ASSERT_TRUE(answer->done) << row.url.toStdString();
        EXPECT_EQ(answer->value.toString(), row.error);
    }
}

TEST_F(HttpTest, AHeaderThatWouldBreakTheRequestIsRefusedWithoutRepeatingIt) {
    for (const QJsonArray& pair : {QJsonArray{"X-Gotify-Key", "secret-token\r\nHost: evil"},
                                   QJsonArray{"X Gotify Key", "secret-token"}}) {
        const auto answer = call("http|fetch", {{"id", 1},
                                                {"method", "GET"},
                                                {"url", server.origin() + "/version"},
                                                {"headers", QJsonArray{pair}}});
        ASSERT_TRUE(answer->done);
        EXPECT_FALSE(answer->ok);
        const QString text = answer->value.toString();
        EXPECT_TRUE(text.startsWith("invalid args `headers` for command `http|fetch`"));
        EXPECT_FALSE(text.contains("secret-token"));
    }
    EXPECT_TRUE(server.heads.isEmpty());
}

// Each hop is one request and the page gets one answer: the last one.
TEST_F(HttpTest, FollowsAChainOfRedirectsOneRequestPerHop) {
    server.answers["/a"] = httpResponse(302, "Found", "", "Location: /b\r\n");
    server.answers["/b"] = httpResponse(301, "Moved", "", "Location: /c\r\n");
    server.answers["/c"] = httpResponse(307, "Temporary", "", "Location: /end\r\n");
    server.answers["/end"] =
        httpResponse(200, "OK", "{\"version\":\"2.4.0\"}", "Content-Type: application/json\r\n");
    const auto answer = get(server.origin() + "/a");
    ASSERT_TRUE(answer->wait());
    ASSERT_TRUE(answer->ok) << answer->value.toString().toStdString();
    EXPECT_EQ(answer->value["status"].toInt(), 200);
    EXPECT_EQ(answer->value["body"].toString(), "{\"version\":\"2.4.0\"}");
    EXPECT_EQ(answer->value["url"].toString(), server.origin() + "/end");
    EXPECT_EQ(header(answer->value, "Content-Type"), "application/json");
    QList<QByteArray> paths;
    for (const QByteArray& head : server.heads)
        paths << head.split(' ').value(1);
    EXPECT_EQ(paths, (QList<QByteArray>{"/a", "/b", "/c", "/end"}));
    for (const QByteArray& head : server.heads)
        EXPECT_TRUE(head.contains("X-Gotify-Key: secret-token")) << head.constData();
}

TEST_F(HttpTest, ALoopOfRedirectsEndsWithTheLastRedirect) {
    server.answers["/loop"] = httpResponse(302, "Found", "", "Location: /loop\r\n");
    const auto answer = get(server.origin() + "/loop");
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(answer->value["status"].toInt(), 302);
    EXPECT_EQ(server.heads.size(), framework::FetchJob::kMaxRedirects + 1);
}

TEST_F(HttpTest, ABodyOverTheLimitIsCutWithAClearError) {
    const QByteArray body(4096, 'x');
    server.answers["/big"] = httpResponse(200, "OK", body);
    // Announced too long: refused before the body is read.
    const auto announced = call(
        "http|fetch",
        {{"id", 1}, {"method", "GET"}, {"url", server.origin() + "/big"}, {"maxBodyBytes", 1000}});
    ASSERT_TRUE(announced->wait());
    EXPECT_FALSE(announced->ok);
    EXPECT_EQ(announced->value.toString(),
              "response body too large: 4096 bytes or more, the limit is 1000");

    // Not announced: reading stops one byte past the limit.
    server.answers["/stream"] = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    const auto unannounced = call("http|fetch", {{"id", 2},
                                                 {"method", "GET"},
                                                 {"url", server.origin() + "/stream"},
                                                 {"maxBodyBytes", 1000}});
    ASSERT_TRUE(unannounced->wait());
    EXPECT_FALSE(unannounced->ok);
    EXPECT_EQ(unannounced->value.toString(),
              "response body too large: 1001 bytes or more, the limit is 1000");

    const auto exact = call(
        "http|fetch",
        {{"id", 3}, {"method", "GET"}, {"url", server.origin() + "/big"}, {"maxBodyBytes", 4096}});
    ASSERT_TRUE(exact->wait());
    EXPECT_TRUE(exact->ok);
    EXPECT_EQ(exact->value["body"].toString().size(), 4096);
}

TEST_F(HttpTest, AHeadAnswerIsNotJudgedByTheLengthItAnnounces) {
    // A HEAD answer names the length of the body a GET would get, and sends none.
    server.answers["/big"] = "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n";
    const auto head = call(
        "http|fetch",
        {{"id", 1}, {"method", "HEAD"}, {"url", server.origin() + "/big"}, {"maxBodyBytes", 1000}});
    ASSERT_TRUE(head->wait());
    ASSERT_TRUE(head->ok) << head->value.toString().toStdString();
    EXPECT_EQ(head->value["status"].toInt(), 200);
    EXPECT_EQ(header(head->value, "Content-Length"), "4096");
    EXPECT_EQ(head->value["body"].toString(), "");
}

TEST_F(HttpTest, KeepsABinaryBodyWhole) {
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452ff00fe");
    server.answers["/icon.png"] = httpResponse(200, "OK", png, "Content-Type: image/png\r\n");
    const auto answer = get(server.origin() + "/icon.png");
    ASSERT_TRUE(answer->wait());
    ASSERT_TRUE(answer->ok);
    EXPECT_FALSE(answer->value.toObject().contains("body"));
    EXPECT_EQ(QByteArray::fromBase64(answer->value["bodyBase64"].toString().toLatin1()), png);
}

TEST(RequestScope, MatchesSchemeHostPortAndPath) {
    struct Row {
        const char* url;
        const char* pattern;
        bool allowed;
    };
    for (const Row& row : {
             Row{"http://gotify.lan/message?limit=5", "http://*:*/**", true},
             Row{"https://gotify.lan:8443", "https://*:*/**", true},
             Row{"http://[::1]:8080/x", "http://*:*/**", true},
             Row{"http://gotify.lan/x", "https://*:*/**", false},
             Row{"https://gotify.lan/x", "https://gotify.lan:443/**", true},
             Row{"https://gotify.lan.evil.example/x", "https://gotify.lan:*/**", false},
             Row{"https://gotify.lan/a/b", "https://gotify.lan:*/*", false},
             // Dot segments are resolved before the request leaves, so the scope judges the
             // path that is sent.
             Row{"https://gotify.lan/public/../admin", "https://gotify.lan:*/public/**", false},
             Row{"https://gotify.lan/public/.%2E/admin", "https://gotify.lan:*/public/**", false},
             Row{"https://gotify.lan/public/./x", "https://gotify.lan:*/public/**", true},
         })
        EXPECT_EQ(framework::requestInScope(QUrl(row.url), {row.pattern}), row.allowed)
            << row.url << " " << row.pattern;
}

} // namespace
