#include "image_cache/host_rules.h"
#include "image_cache/image_url.h"
#include "image_cache/sniff_mime.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(SniffMime, FirstBytesDecideTheType) {
    struct Row {
        QByteArray bytes;
        const char* mime;
    };
    const QList<Row> rows{
        {QByteArray("\x89PNG\r\n\x1a\n", 8), "image/png"},
        {"\x89PN", "application/octet-stream"}, // too short for the signature
        {"\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"GIF89a", "image/gif"},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"RIFF12345678", "application/octet-stream"}, // no WEBP at 8
        {"\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {" \t\r\n\f<?xml version=\"1.0\"?>", "image/svg+xml"},
        {"\xEF\xBB\xBF\x89PNG", "image/png"}, // the mark is dropped before every test
        {"<SVG>", "application/octet-stream"},
        {"\xEF\xBB\xBF", "application/octet-stream"},
        {"", "application/octet-stream"},
        {"hello", "application/octet-stream"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sniff_mime(row.bytes), QString::fromLatin1(row.mime)) << row.bytes.toHex().data();
}

TEST(ImageUrl, BadUrlsAreRefusedWithTheirText) {
    struct Row {
        const char* url;
        const char* error; // whole text, or its start when it ends with "…"
    };
    const QList<Row> rows{
        {"", "empty url"},
        {" ", "invalid url: relative URL without a base"},
        {"icon.png", "invalid url: relative URL without a base"},
        {"http://a b/x.png", "invalid url: Invalid hostname…"},
        {"http://x:99999/", "invalid url: Invalid port…"},
        {"http:///x.png", "invalid url: empty host"},
        {"ftp://example.com/x.png", "unsupported scheme: ftp"},
        {"FILE:///etc/passwd", "unsupported scheme: file"},
        {"data:image/png;base64,AAAA", "unsupported scheme: data"},
    };
    for (const Row& row : rows) {
        const Outcome<QUrl> parsed = parse_image_url(QString::fromUtf8(row.url));
        ASSERT_FALSE(parsed.ok()) << row.url;
        QString expected = QString::fromUtf8(row.error);
        if (expected.endsWith(QChar(0x2026))) {
            expected.chop(1);
            EXPECT_TRUE(parsed.error().startsWith(expected)) << parsed.error().toStdString();
        } else {
            EXPECT_EQ(parsed.error(), expected) << row.url;
        }
    }
    EXPECT_TRUE(parse_image_url(" http://example.com/a b.png\n").ok());
}

TEST(HostRules, TheHostIsWrittenAsThePageWritesIt) {
    struct Row {
        const char* url;
        const char* host;
        const char* hostPort;
    };
    const QList<Row> rows{
        {"http://Example.COM/x", "example.com", "example.com"},
        {"http://example.com:80/x", "example.com", "example.com"},
        {"https://example.com:443/x", "example.com", "example.com"},
        {"http://example.com:443/x", "example.com", "example.com:443"},
        {"https://example.com:8443/x", "example.com", "example.com:8443"},
        {"http://[::1]:8080/x", "[::1]", "[::1]:8080"},
        {"http://[::FFFF:127.0.0.1]/x", "[::ffff:127.0.0.1]", "[::ffff:127.0.0.1]"},
        {"http://bücher.de/x", "xn--bcher-kva.de", "xn--bcher-kva.de"},
        {"http://127.1:9000/x", "127.0.0.1", "127.0.0.1:9000"},
    };
    for (const Row& row : rows) {
        const QUrl url(QString::fromUtf8(row.url));
        EXPECT_EQ(page_host(url), QString::fromUtf8(row.host)) << row.url;
        EXPECT_EQ(page_host_port(url), QString::fromUtf8(row.hostPort)) << row.url;
    }
}

TEST(HostRules, LoopbackLinkLocalAndUnspecifiedAddressesAreBlocked) {
    for (const char* blocked :
         {"127.0.0.1", "127.255.255.254", "::1", "::ffff:127.0.0.1", "169.254.0.1",
          "169.254.255.255", "::ffff:169.254.1.1", "fe80::1", "febf::1", "0.0.0.0", "0.1.2.3",
          "0.255.255.255", "::", "::ffff:0.0.0.0", "::ffff:0.0.0.1"})
        EXPECT_TRUE(is_blocked_address(QHostAddress(QString::fromLatin1(blocked)))) << blocked;
    for (const char* open : {"10.0.0.5", "192.168.1.2", "172.16.0.1", "8.8.8.8", "128.0.0.1",
                             "1.0.0.0", "169.253.0.1", "fec0::1", "fd00::1", "2001:db8::1", "::2"})
        EXPECT_FALSE(is_blocked_address(QHostAddress(QString::fromLatin1(open)))) << open;
}

TEST(HostRules, ABlockedHostPassesOnlyAsTheTrustedHost) {
    struct Row {
        const char* url;
        std::optional<QString> trusted;
        std::optional<QString> refusal;
    };
    const auto blocked = [](const char* host) {
        return std::optional(QStringLiteral("blocked host: ") + QString::fromUtf8(host));
    };
    const QList<Row> rows{
        {"http://localhost/x", std::nullopt, blocked("localhost")},
        {"http://LOCALHOST./x", std::nullopt, blocked("localhost.")},
        {"http://img.localhost/x", std::nullopt, blocked("img.localhost")},
        {"http://localhost.example/x", std::nullopt, std::nullopt},
        {"http://0.0.0.0/x", std::nullopt, blocked("0.0.0.0")},
        {"http://2130706433/x", std::nullopt, blocked("127.0.0.1")},
        {"http://[::1]:8080/x", std::nullopt, blocked("[::1]")},
        {"http://[::ffff:7f00:1]/x", std::nullopt, blocked("[::ffff:127.0.0.1]")},
        {"http://169.254.169.254/x", std::nullopt, blocked("169.254.169.254")},
        {"http://[fe80::1]/x", std::nullopt, blocked("[fe80::1]")},
        {"http://10.0.0.5/x", std::nullopt, std::nullopt},
        {"http://192.168.1.2/x", std::nullopt, std::nullopt},
        {"http://gotify.example/x", std::nullopt, std::nullopt},
        // the trusted host, with or without the port, byte for byte
        {"http://127.0.0.1:8080/x", QStringLiteral("127.0.0.1:8080"), std::nullopt},
        {"http://127.0.0.1:8080/x", QStringLiteral("127.0.0.1"), std::nullopt},
        {"http://127.0.0.1:8080/x", QStringLiteral("127.0.0.1:8081"), blocked("127.0.0.1")},
        {"http://LocalHost:8080/x", QStringLiteral("localhost:8080"), std::nullopt},
        {"http://localhost:8080/x", QStringLiteral("LocalHost:8080"), blocked("localhost")},
        {"http://localhost:8080/x", QStringLiteral(" localhost:8080"), blocked("localhost")},
        {"http://localhost:80/x", QStringLiteral("localhost"), std::nullopt},
        {"http://localhost/x", QStringLiteral("localhost:80"), blocked("localhost")},
        {"http://[::1]:8080/x", QStringLiteral("[::1]:8080"), std::nullopt},
        {"http://[::1]:8080/x", QStringLiteral("::1"), blocked("[::1]")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(refuse_host(QUrl(QString::fromUtf8(row.url)), row.trusted), row.refusal)
            << row.url << " trusted " << row.trusted.value_or("null").toStdString();
}

TEST(HostRules, ANameIsDecidedOnEveryAddressItResolvedTo) {
    const QUrl url(QStringLiteral("http://images.example:81/x"));
    const QList<QHostAddress> lan{QHostAddress("192.168.1.2"), QHostAddress("fd00::2")};
    const QList<QHostAddress> mixed{QHostAddress("192.168.1.2"), QHostAddress("::1")};
    EXPECT_EQ(refuse_resolved(url, lan, std::nullopt), std::nullopt);
    EXPECT_EQ(refuse_resolved(url, mixed, std::nullopt),
              std::optional<QString>("blocked host: images.example"));
    EXPECT_EQ(refuse_resolved(url, mixed, QStringLiteral("images.example:81")), std::nullopt);
}

} // namespace
