#include "core/asset_scheme.h"
#include "core/asset_table.h"
#include "core/content_policy.h"

#include <brotli/encode.h>

#include <gtest/gtest.h>

#include <vector>

using namespace framework;

namespace {

std::vector<unsigned char> compress(const QByteArray& in) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(size_t(in.size())) + 16);
    size_t size = out.size();
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                          size_t(in.size()), reinterpret_cast<const uint8_t*>(in.constData()),
                          &size, out.data());
    out.resize(size);
    return out;
}

TEST(ContentPolicy, HashesJoinTheScriptSourcesOnly) {
    const QString policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
                           "object-src 'none'";
    EXPECT_EQ(policyWithScriptHashes(policy, {"'sha256-a'", "'sha256-b'"}),
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-a' 'sha256-b'; "
              "object-src 'none'");
    EXPECT_EQ(policyWithScriptHashes(policy, {}), policy);
}

TEST(ContentPolicy, MetaElementComesFirstInTheHead) {
    const QByteArray html = "<!doctype html><html><head><script src=x></script></head></html>";
    const QByteArray out = withPolicyMeta(html, "default-src 'self'");
    EXPECT_EQ(out, QByteArray("<!doctype html><html><head><meta http-equiv=\"Content-Security-"
                              "Policy\" content=\"default-src 'self'\"><script src=x></script>"
                              "</head></html>"));
}

TEST(AssetTable, ExactPathLookupAndDecompression) {
    const QByteArray page = "<html><head></head><body>héllo</body></html>";
    const QByteArray script = QByteArray(5000, 'x') + "console.log(1)";
    const auto p = compress(page);
    const auto s = compress(script);
    const std::vector<unsigned char> broken = {1, 2, 3, 4};
    const EmbeddedAsset assets[] = {
        {"/index.html", p.data(), p.size(), size_t(page.size())},
        {"/assets/app.js", s.data(), s.size(), size_t(script.size())},
        {"/assets/broken.js", broken.data(), broken.size(), 40},
    };
    const AssetTable table(assets, {"'sha256-x'"}, {{"/index.html", {}}});

    EXPECT_EQ(table.get("/index.html"), page);
    EXPECT_EQ(table.get("/assets/app.js"), script);
    for (const char* miss :
         {"index.html", "/INDEX.HTML", "/index.html/", "/assets/", "/../index.html"})
        EXPECT_FALSE(table.get(miss)) << miss;
    EXPECT_FALSE(table.get("/assets/broken.js"));
    EXPECT_EQ(table.scriptHashes(), QStringList{"'sha256-x'"});
}

TEST(AssetScheme, MimeTypes) {
    struct Row {
        const char* path;
        const char* type;
    };
    for (const Row& r :
         {Row{"/index.html", "text/html"}, Row{"/assets/a.js", "text/javascript"},
          Row{"/assets/a.css", "text/css"}, Row{"/Mango Vintage.otf", "font/otf"},
          Row{"/fonts/NotoColorEmoji.woff2", "font/woff2"}, Row{"/ombrix_logo.png", "image/png"},
          Row{"/unknown.bin", "application/octet-stream"}})
        EXPECT_EQ(AssetSchemeHandler::mimeType(r.path), QByteArray(r.type)) << r.path;
}

} // namespace
