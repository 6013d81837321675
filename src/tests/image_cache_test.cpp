#include "image_cache/cache_file.h"
#include "image_cache/image_cache.h"

#include "qt_printers.h"
#include "tests/loopback_peers.h"
#include "tests/reply_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kIconCap = 5 * 1024 * 1024;

QByteArray ok(const QByteArray& body, const QByteArray& headers = {}) {
    return loopback::httpResponse(200, "OK", body, headers);
}
// A body that announces no length: it ends when the peer closes the connection.
QByteArray unannounced(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
}
QByteArray redirect(const QString& location) {
    return loopback::httpResponse(302, "Found", {}, "Location: " + location.toUtf8() + "\r\n");
}
QString dataUrl(const char* mime, const QByteArray& bytes) {
    return QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(bytes.toBase64());
}

class ImageCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<testreply::Answer> fetch(const QString& url,
                                             const std::optional<QString>& trusted = {},
                                             const ImageKind& kind = kIconImages) {
        auto answer = std::make_shared<testreply::Answer>();
        cache->fetch(url, trusted, kind, testreply::into(answer));
        EXPECT_TRUE(answer->wait()) << url.toStdString();
        return answer;
    }
    QString failure(const QString& url, const std::optional<QString>& trusted = {},
                    const ImageKind& kind = kIconImages) {
        const auto answer = fetch(url, trusted, kind);
        EXPECT_FALSE(answer->ok) << url.toStdString();
        return answer->value.toString();
    }
    QString image(const QString& url, const std::optional<QString>& trusted = {}) {
        const auto answer = fetch(url, trusted);
        EXPECT_TRUE(answer->ok) << answer->value.toString().left(200).toStdString();
        return answer->value.toString();
    }
    QString url(const char* path) const { return peer.origin() + QLatin1String(path); }
    QString trusted() const { return QStringLiteral("127.0.0.1:%1").arg(peer.port()); }
    // Every entry in a kind's folder, hidden temporary files included.
    QStringList entries(const QString& kind = QStringLiteral("icons")) const {
        return QDir(root.filePath(kind))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString cachedPath(const QString& url, const QString& kind = QStringLiteral("icons")) const {
        return cache_file_path(root.filePath(kind), url);
    }
    void restart(DownloadTimeouts timeouts = {.silence = 5s}) {
        cache = std::make_unique<ImageCache>(root.path(), timeouts, nullptr);
    }

    QTemporaryDir root;
    loopback::HttpPeer peer;
    std::unique_ptr<ImageCache> cache =
        std::make_unique<ImageCache>(root.path(), DownloadTimeouts{.silence = 5s}, nullptr);
};

TEST_F(ImageCacheTest, EachSniffedTypeComesBackAsADataUrlAndIsKept) {
    struct Row {
        const char* path;
        QByteArray body;
        const char* mime;
    };
    const QList<Row> rows{
        {"/png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"},
        {"/jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF", "image/jpeg"},
        {"/gif", "GIF89a\x01\0\x01\0", "image/gif"},
        {"/webp", QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"/svg-bom", "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
        {"/svg-blanks", "\n  \t<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
        {"/other", "not an image", "application/octet-stream"},
    };
    for (const Row& row : rows)
        peer.answers.insert(row.path, ok(row.body));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(image(url(row.path), trusted()), dataUrl(row.mime, row.body));
        QFile file(cachedPath(url(row.path)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), row.body);
    }
    EXPECT_EQ(entries().size(), rows.size());
}

TEST_F(ImageCacheTest, AnErrorStatusGivesTheStandardPhraseAndWritesNothing) {
    peer.answers.insert("/missing", loopback::httpResponse(404, "Nope", "<html>gone</html>"));
    peer.answers.insert("/odd", loopback::httpResponse(599, "Whatever", "x"));
    peer.answers.insert("/bare-redirect", loopback::httpResponse(302, "Found", "x"));
    EXPECT_EQ(failure(url("/missing"), trusted()), "http 404 Not Found");
    EXPECT_EQ(failure(url("/odd"), trusted()), "http 599 <unknown status code>");
    EXPECT_EQ(failure(url("/bare-redirect"), trusted()), "http 302 Found");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ImageCacheTest, AnAnnouncedLengthOverTheCapIsRefusedBeforeTheBody) {
    // Only the head is ever sent: an answer proves nothing waited for the body.
    peer.answers.insert("/huge", "HTTP/1.1 200 OK\r\nContent-Length: 6000000\r\n\r\n");
    peer.answers.insert("/huge-media", "HTTP/1.1 200 OK\r\nContent-Length: 15728641\r\n\r\n");
    EXPECT_EQ(failure(url("/huge"), trusted()), "image too large: 6000000 bytes (max 5242880)");
    EXPECT_EQ(failure(url("/huge-media"), trusted(), kMediaImages),
              "image too large: 15728641 bytes (max 15728640)");
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(entries(QStringLiteral("media")).isEmpty());
}

TEST_F(ImageCacheTest, ABodyOfExactlyTheCapPassesAndReadingStopsOneBytePast) {
    peer.closeAfterAnswer = true;
    const QByteArray atCap(kIconCap, 'x');
    peer.answers.insert("/cap", unannounced(atCap));
    peer.answers.insert("/cap-announced", ok(atCap));
    peer.answers.insert("/cap-plus-one", unannounced(atCap + 'x'));
    peer.answers.insert("/much-more", unannounced(atCap + QByteArray(3 * 1024 * 1024, 'y')));
    EXPECT_EQ(image(url("/cap"), trusted()), dataUrl("application/octet-stream", atCap));
    EXPECT_EQ(image(url("/cap-announced"), trusted()), dataUrl("application/octet-stream", atCap));
    const QString tooLarge = QStringLiteral("image too large: 5242881 bytes (max 5242880)");
    EXPECT_EQ(failure(url("/cap-plus-one"), trusted()), tooLarge);
    EXPECT_EQ(failure(url("/much-more"), trusted()), tooLarge);
    EXPECT_EQ(entries().size(), 2); // the two refused bodies left nothing, not even a part
}

TEST_F(ImageCacheTest, ARepeatIsServedFromTheFileAlsoAfterARestart) {
    const QByteArray png("\x89PNG-body");
    peer.answers.insert("/icon.png", ok(png));
    const QString first = image(url("/icon.png"), trusted());
    EXPECT_EQ(image(url("/icon.png"), trusted()), first);
    restart();
    EXPECT_EQ(image(url("/icon.png"), trusted()), first);
    EXPECT_EQ(peer.heads.size(), 1);
    // Another spelling of the same address is another file.
    EXPECT_EQ(image(url("/icon.png#same"), trusted()), first);
    EXPECT_EQ(peer.heads.size(), 2);
}

TEST_F(ImageCacheTest, ABlockedHostIsRefusedEvenWhenItsFileExists) {
    const QString blockedUrl = url("/cached.png");
    ASSERT_TRUE(cache_folder(root.path(), QStringLiteral("icons")).ok());
    ASSERT_EQ(write_cache_file(cachedPath(blockedUrl), "\x89PNG"), std::nullopt);
    EXPECT_EQ(failure(blockedUrl), "blocked host: 127.0.0.1");
    EXPECT_EQ(failure(blockedUrl, QStringLiteral("127.0.0.1:1")), "blocked host: 127.0.0.1");
    EXPECT_EQ(image(blockedUrl, trusted()), dataUrl("image/png", "\x89PNG"));
    EXPECT_TRUE(peer.heads.isEmpty());
}

TEST_F(ImageCacheTest, TheTrustedHostMatchesWithOrWithoutPortInTheUrlsLetterCase) {
    peer.answers.insert("/a.png", ok("\x89PNG a"));
    const QString port = QString::number(peer.port());
    const QString upper = QStringLiteral("http://LocalHost:%1/a.png").arg(port);
    EXPECT_TRUE(fetch(url("/a.png"), trusted())->ok);
    restart(); // every row below downloads again
    QDir(root.filePath("icons")).removeRecursively();
    EXPECT_TRUE(fetch(url("/a.png"), QStringLiteral("127.0.0.1"))->ok);
    QDir(root.filePath("icons")).removeRecursively();
    EXPECT_TRUE(fetch(upper, QStringLiteral("localhost:") + port)->ok);
    EXPECT_EQ(failure(upper, QStringLiteral("LocalHost:") + port), "blocked host: localhost");
    EXPECT_EQ(failure(upper), "blocked host: localhost");
    EXPECT_EQ(peer.heads.size(), 3);
}

TEST_F(ImageCacheTest, ANameThatResolvesToLoopbackIsRefusedUnlessTrusted) {
    const QString name = QHostInfo::localHostName().toLower();
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    if (addresses.isEmpty() || !addresses.first().isLoopback())
        GTEST_SKIP() << "this machine's name does not resolve to loopback";
    peer.answers.insert("/n.png", ok("GIF8 n"));
    const QString byName = QStringLiteral("http://%1:%2/n.png").arg(name).arg(peer.port());
    EXPECT_EQ(failure(byName), QStringLiteral("blocked host: ") + name);
    EXPECT_TRUE(peer.heads.isEmpty());
    EXPECT_EQ(image(byName, QStringLiteral("%1:%2").arg(name).arg(peer.port())),
              dataUrl("image/gif", "GIF8 n"));
}

TEST_F(ImageCacheTest, EveryRedirectHopIsCheckedAgain) {
    loopback::HttpPeer other;
    other.answers.insert("/img", ok("GIF8 other"));
    peer.answers.insert("/img", ok("GIF8 same"));
    peer.answers.insert("/same", redirect("/img"));
    peer.answers.insert("/to-other", redirect(other.origin() + "/img"));
    peer.answers.insert("/to-localhost",
                        redirect(QStringLiteral("http://localhost:%1/img").arg(peer.port())));
    peer.answers.insert("/to-ftp", redirect("ftp://example.com/img"));
    peer.answers.insert("/loop", redirect("/loop"));
    EXPECT_EQ(image(url("/same"), trusted()), dataUrl("image/gif", "GIF8 same"));
    EXPECT_EQ(failure(url("/to-other"), trusted()), "blocked host: 127.0.0.1");
    EXPECT_EQ(failure(url("/to-localhost"), trusted()), "blocked host: localhost");
    EXPECT_EQ(failure(url("/to-ftp"), trusted()), "unsupported scheme: ftp");
    EXPECT_EQ(failure(url("/loop"), trusted()), "too many redirects (max 5)");
    EXPECT_TRUE(other.heads.isEmpty());
    EXPECT_EQ(peer.heads.size(), 2 + 1 + 1 + 1 + 6);
    EXPECT_EQ(entries().size(), 1); // the followed one, under the name of the URL asked for
    EXPECT_TRUE(cache_entry_exists(cachedPath(url("/same"))));
}

TEST_F(ImageCacheTest, ASilentServerTimesOutAndLeavesNoFile) {
    restart({.silence = 300ms});
    EXPECT_EQ(failure(url("/stall"), trusted()), "download timed out after 300 ms without data");
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ImageCacheTest, ATricklingBodyEndsAtTheWholeDownloadBound) {
    loopback::TricklePeer trickle;
    restart({.silence = 5s, .whole = 300ms});
    EXPECT_EQ(
        failure(trickle.origin() + "/slow.png", QStringLiteral("127.0.0.1:%1").arg(trickle.port())),
        "download timed out after 300 ms");
    EXPECT_TRUE(entries().isEmpty());
}

// Stalled downloads each hold a connection and a growing buffer: only a few run at once, and
// the next in the order asked starts when one ends.
TEST_F(ImageCacheTest, AtMostFourDownloadsOfAKindRunAtOnceTheRestInTheOrderAsked) {
    constexpr int kRequests = 40;
    constexpr int kAtOnce = 4;
    std::vector<std::shared_ptr<testreply::Answer>> answers;
    for (int i = 0; i < kRequests; ++i) {
        answers.push_back(std::make_shared<testreply::Answer>());
        cache->fetch(url("/stall/") + QString::number(i), trusted(), kMediaImages,
                     testreply::into(answers.back()));
    }
    QSet<QTcpSocket*> answered;
    const auto requestedPath = [this](qsizetype i) { return peer.heads[i].split(' ').value(1); };
    for (int round = 0; round < kRequests / kAtOnce; ++round) {
        const qsizetype seen = qsizetype(kAtOnce) * (round + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.heads.size() >= seen; }, 5000)) << round;
        QTest::qWait(50); // room for a request beyond the limit to show up
        ASSERT_EQ(peer.heads.size(), seen) << round;
        QSet<QByteArray> paths, expected;
        for (qsizetype i = seen - kAtOnce; i < seen; ++i) {
            paths.insert(requestedPath(i));
            expected.insert("/stall/" + QByteArray::number(i));
        }
        EXPECT_EQ(paths, expected) << round;
        for (QTcpSocket* socket : std::as_const(peer.sockets))
            if (!answered.contains(socket)) {
                answered.insert(socket);
                socket->write(loopback::httpResponse(404, "Not Found", {}));
            }
    }
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer->wait());
        EXPECT_EQ(answer->value.toString(), "http 404 Not Found");
    }
}

TEST_F(ImageCacheTest, TheFolderKeepsToItsBudgetLeastRecentlyUsedOut) {
    const QByteArray body = "GIF8" + QByteArray(10 * 1024 - 4, 'x');
    const ImageKind kind{QStringLiteral("icons"), kIconCap, 10 * body.size()};
    const auto variant = [this](int i) { return url("/v.gif?n=") + QString::number(i); };
    for (int i = 0; i < 50; ++i)
        peer.answers.insert("/v.gif?n=" + QByteArray::number(i), ok(body));
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(fetch(variant(i), trusted(), kind)->ok) << i;
        EXPECT_TRUE(fetch(variant(0), trusted(), kind)->ok) << i; // kept in use from the file
    }
    EXPECT_EQ(peer.heads.size(), 50);
    qint64 total = 0;
    for (const QFileInfo& file : QDir(root.filePath("icons")).entryInfoList(QDir::Files))
        total += file.size();
    EXPECT_LE(total, kind.diskBudget);
    QStringList kept{QFileInfo(cachedPath(variant(0))).fileName()};
    for (int i = 41; i < 50; ++i)
        kept << QFileInfo(cachedPath(variant(i))).fileName();
    kept.sort();
    EXPECT_EQ(entries(), kept);
}

TEST_F(ImageCacheTest, StoppingAbortsDownloadsAndAnswersThem) {
    auto answer = std::make_shared<testreply::Answer>();
    cache->fetch(url("/stall"), trusted(), kIconImages, testreply::into(answer));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !peer.heads.isEmpty(); }, 5000));
    cache->stop();
    ASSERT_TRUE(answer->wait());
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->value, QJsonValue("download cancelled"));
    QTcpSocket* socket = peer.sockets.first();
    EXPECT_TRUE(QTest::qWaitFor(
        [socket] { return socket->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(failure(url("/stall"), trusted()), "download cancelled");
}

TEST_F(ImageCacheTest, FileSystemFailuresEndTheRequestWithTheirText) {
    peer.answers.insert("/a.png", ok("\x89PNG a"));
    // The kind's folder cannot be made: nothing is downloaded.
    QFile blocker(root.filePath("media"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(failure(url("/a.png"), trusted(), kMediaImages), "Not a directory");
    EXPECT_TRUE(peer.heads.isEmpty());
    // The file cannot be written (nobody, not even root, makes files there): the image is
    // downloaded but not given.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self"), root.filePath("icons")));
    EXPECT_FALSE(failure(url("/a.png"), trusted()).isEmpty());
    EXPECT_EQ(peer.heads.size(), 1);
}

TEST_F(ImageCacheTest, TransportErrorsGiveTheClientsText) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(
        failure(QStringLiteral("http://127.0.0.1:%1/x.png").arg(port), QStringLiteral("127.0.0.1")),
        "Connection refused");
}

} // namespace
