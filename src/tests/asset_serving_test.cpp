#include "app_manifest.h"
#include "page_result.h"

#include "core/asset_scheme.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <iterator>

#include <gtest/gtest.h>

namespace {

using framework::AssetSchemeHandler;
using framework::AssetTable;
using framework::EmbeddedAsset;

// The page's largest script as the program embeds it, compressed.
EmbeddedAsset largestScript(const AssetTable& table) {
    EmbeddedAsset largest{};
    for (const QString& path : table.paths()) {
        const EmbeddedAsset asset = *table.find(path);
        if (asset.compressed && path.endsWith(QLatin1String(".js")) && asset.size > largest.size)
            largest = asset;
    }
    return largest;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Each file the way a page asks for it: its type and bytes as served, or the failure the page
// sees. Small files are answered at once, large compressed ones once decoded elsewhere; either
// way the page gets the whole file, and a damaged entry fails the request.
TEST(AssetServing, SmallAndLargeFilesArriveWholeAndADamagedOneFails) {
    static const unsigned char page[] = "<!doctype html><html><head></head><body></body></html>";
    static const unsigned char small[] = "console.log('small')";
    constexpr std::size_t large = AssetSchemeHandler::kDecodeOnPoolFrom;
    static const QByteArray plainLarge(qsizetype(2 * large), 'p');
    static const unsigned char junk[] = {1, 2, 3, 4};
    const AssetTable embedded = embeddedAssets();
    EmbeddedAsset compressedLarge = largestScript(embedded);
    ASSERT_GE(compressedLarge.size, large);
    compressedLarge.path = "/large.js";
    const EmbeddedAsset assets[] = {
        {"/index.html", page, sizeof(page) - 1, sizeof(page) - 1, false},
        {"/small.js", small, sizeof(small) - 1, sizeof(small) - 1, false},
        {"/plain-large.txt", reinterpret_cast<const unsigned char*>(plainLarge.constData()),
         size_t(plainLarge.size()), size_t(plainLarge.size()), false},
        compressedLarge,
        {"/damaged-small.js", junk, sizeof(junk), 100},
        {"/damaged-large.js", junk, sizeof(junk), 2 * large},
    };
    const AssetTable table(assets, {}, {{"/index.html", {}}});

    // Outlives the profile that serves with it.
    AssetSchemeHandler handler(table, QStringLiteral("default-src 'self'"), nullptr);
    QWebEngineProfile profile;
    profile.installUrlSchemeHandler(manifest::kScheme, &handler);
    QWebEnginePage view(&profile);
    QSignalSpy loaded(&view, &QWebEnginePage::loadFinished);
    view.load(QUrl(QStringLiteral("%1://localhost/index.html").arg(manifest::kScheme)));
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_TRUE(loaded.first().first().toBool());

    struct Row {
        const char* path;
        QString expected; // "<type> <SHA-256 of the bytes>", or "failed"
    };
    const QString javascript = QStringLiteral("text/javascript ");
    const Row rows[] = {
        {"/small.js", javascript + sha256Hex(*table.get("/small.js"))},
        {"/plain-large.txt", QStringLiteral("application/octet-stream ") + sha256Hex(plainLarge)},
        {"/large.js", javascript + sha256Hex(*table.get("/large.js"))},
        {"/damaged-small.js", QStringLiteral("failed")},
        {"/damaged-large.js", QStringLiteral("failed")},
        {"/missing.js", QStringLiteral("failed")},
    };
    QJsonArray paths;
    for (const Row& r : rows)
        paths.append(QString::fromLatin1(r.path));
    // XMLHttpRequest: this engine's fetch serves no custom scheme.
    const QString fetchAll =
        QStringLiteral(
            "const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, "
            "'0')).join('');"
            "const get = (p) => new Promise((resolve) => {"
            "  const r = new XMLHttpRequest(); r.open('GET', p); r.responseType = 'arraybuffer';"
            "  r.onload = () => resolve(r.status === 200 ? r : null);"
            "  r.onerror = () => resolve(null); r.send(); });"
            "Promise.all(%1.map((p) => get(p).then((r) => r ? crypto.subtle.digest('SHA-256',"
            "  r.response).then((d) => r.getResponseHeader('content-type') + ' ' + hex(d))"
            "  : 'failed')))"
            ".then((all) => { window.__result = JSON.stringify(all); });")
            .arg(QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)));
    const QJsonArray served =
        QJsonDocument::fromJson(testpage::resultOf(&view, fetchAll).toString().toUtf8()).array();
    ASSERT_EQ(served.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < served.size(); ++i)
        EXPECT_EQ(served[i].toString(), rows[i].expected) << rows[i].path;
}

} // namespace
