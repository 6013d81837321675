#include "loopback_peers.h"
#include "reply_capture.h"

#include "core/arg_reader.h"
#include "services/http/http_service.h"
#include "services/http/request_scope.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using framework::HttpService;
using loopback::httpResponse;

namespace {

const QStringList kScope{QStringLiteral("http://*:*/**"), QStringLiteral("https://*:*/**")};
const QJsonArray kGotifyHeaders{QJsonArray{"X-Gotify-Key", "secret-token"},
                                QJsonArray{"Accept", "application/json"}, QJsonArray{"Origin", ""}};

class HttpTest : public ::testing::Test {
protected:
    std::shared_ptr<testreply::Answer> call(const QString& command, const QJsonObject& args,
                                            const QStringList& scope = kScope) {
        auto answer = std::make_shared<testreply::Answer>();
        (quick ? *quick : service)
            .invoke(framework::Invocation{"main", command, args, scope, 1},
                    testreply::into(answer));
        return answer;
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

    HttpService service{std::chrono::seconds(10)};
    std::optional<HttpService> quick; // for the time-out: gives up after 300 ms without data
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
    quick.emplace(std::chrono::milliseconds(300));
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

TEST_F(HttpTest, APageThatGoesTakesItsRequestsAlong) {
    const auto pending = get(server.origin() + "/stall", 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.heads.isEmpty(); }, 5000));
    service.pageGone("main", 1);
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
        try {
            call("http|fetch", {{"id", 1},
                                {"method", "GET"},
                                {"url", server.origin() + "/version"},
                                {"headers", QJsonArray{pair}}});
            ADD_FAILURE() << "accepted";
        } catch (const framework::ArgumentError& error) {
            EXPECT_TRUE(error.text().startsWith("invalid args `headers` for command `http|fetch`"));
            EXPECT_FALSE(error.text().contains("secret-token"));
        }
    }
    EXPECT_TRUE(server.heads.isEmpty());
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
