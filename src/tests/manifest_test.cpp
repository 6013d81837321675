#include "app_manifest.h"

#include "core/builder.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(Manifest, PolicyText) {
    EXPECT_EQ(manifest::contentSecurityPolicy(),
              "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; "
              "script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' http: https: ws: wss: "
              "ipc: ombrix:; font-src 'self' data:; frame-src 'none'; object-src 'none'");
}

TEST(Manifest, WindowsInOrderWithTheirOptions) {
    const auto windows = manifest::windows();
    ASSERT_EQ(windows.size(), 2);
    const auto& main = windows[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.url, "index.html");
    EXPECT_EQ(main.title, "Ombrix");
    EXPECT_EQ(std::tuple(main.width, main.height), std::tuple(1100, 720));
    EXPECT_EQ(std::tuple(*main.minWidth, *main.minHeight), std::tuple(720, 480));
    EXPECT_TRUE(main.visible && main.focus && main.decorations && main.resizable);
    EXPECT_FALSE(main.alwaysOnTop || main.skipTaskbar);

    const auto& toast = windows[1];
    EXPECT_EQ(toast.label, "toast");
    EXPECT_EQ(toast.url, "index.html#/toast");
    EXPECT_EQ(toast.title, "Ombrix notification");
    EXPECT_EQ(std::tuple(toast.width, toast.height), std::tuple(380, 200));
    EXPECT_FALSE(toast.minWidth || toast.minHeight);
    EXPECT_FALSE(toast.visible || toast.focus || toast.decorations || toast.resizable);
    EXPECT_TRUE(toast.alwaysOnTop && toast.skipTaskbar);
}

TEST(EmbeddedAssets, EveryScriptHashMatchesItsFile) {
    const framework::AssetTable table = embeddedAssets();
    ASSERT_TRUE(table.get("/index.html"));
    QStringList expected;
    for (const QString& path : table.paths()) {
        const auto bytes = table.get(path);
        ASSERT_TRUE(bytes) << path.toStdString();
        if (path.endsWith(".js"))
            expected
                << "'sha256-" +
                       QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toBase64() +
                       "'";
    }
    EXPECT_FALSE(expected.isEmpty());
    QStringList actual = table.scriptHashes();
    actual.sort();
    expected.sort();
    EXPECT_EQ(actual, expected);
    for (const QString& hash : actual)
        EXPECT_EQ(hash.size(), 53);
    EXPECT_TRUE(table.pageHashes("/index.html").isEmpty());
    for (const char* path : {"/fonts/NotoColorEmoji.woff2", "/Mango Vintage.otf",
                             "/ombrix_logo.png", "/ombrix_icon.png"})
        EXPECT_TRUE(table.get(path)) << path;
}

TEST(EmbeddedAssets, DocumentHasNoInlineScript) {
    const QByteArray html = *embeddedAssets().get("/index.html");
    EXPECT_TRUE(html.contains("<div id=\"root\"></div>"));
    EXPECT_TRUE(html.contains("type=\"module\" crossorigin"));
    EXPECT_EQ(html.count("<script"), html.count("<script type=\"module\" crossorigin src="));
}

} // namespace
