#include "app_manifest.h"

#include "core/png_image.h"

#include <QJsonArray>

#ifndef OMBRIX_UPDATE_ENDPOINT
#error "OMBRIX_UPDATE_ENDPOINT must be set by the build"
#endif
#ifndef OMBRIX_UPDATE_PUBKEY
#error "OMBRIX_UPDATE_PUBKEY must be set by the build"
#endif
#ifndef OMBRIX_VERSION
#error "OMBRIX_VERSION must be set by the build"
#endif
#ifndef OMBRIX_UPDATE_CA
#error "OMBRIX_UPDATE_CA must be set by the build (empty for the system's authorities)"
#endif
#ifndef OMBRIX_DPKG_ROOT
#error "OMBRIX_DPKG_ROOT must be set by the build (empty for the system's own)"
#endif

namespace manifest {

using framework::Capability;
using framework::PermissionGrant;
using framework::WindowConfig;

QString contentSecurityPolicy() {
    return QStringList{
        QStringLiteral("default-src 'self'"),
        QStringLiteral("img-src 'self' data: blob:"),
        QStringLiteral("style-src 'self' 'unsafe-inline'"),
        QStringLiteral("script-src 'self' 'wasm-unsafe-eval'"),
        QStringLiteral("connect-src 'self' http: https: ws: wss: ipc: ") + kScheme + ':',
        QStringLiteral("font-src 'self' data:"),
        QStringLiteral("frame-src 'none'"),
        QStringLiteral("object-src 'none'"),
    }
        .join(QStringLiteral("; "));
}

QList<WindowConfig> windows() {
    WindowConfig main;
    main.label = QStringLiteral("main");
    main.url = QStringLiteral("index.html");
    main.title = QStringLiteral("Ombrix");
    main.width = 1100;
    main.height = 720;
    main.minWidth = 720;
    main.minHeight = 480;

    WindowConfig toast;
    toast.label = QStringLiteral("toast");
    toast.url = QStringLiteral("index.html#/toast");
    toast.title = QStringLiteral("Ombrix notification");
    toast.width = 380;
    toast.height = 200;
    toast.resizable = false;
    toast.focus = false;
    toast.visible = false;
    toast.decorations = false;
    toast.alwaysOnTop = true;
    toast.skipTaskbar = true;
    // Cards with rounded corners over the desktop, where a compositor can show them so.
    toast.transparent = true;
    return {main, toast};
}

QList<Capability> capabilities() {
    auto grant = [](const char* id, QStringList allow = {}) {
        return PermissionGrant{QString::fromLatin1(id), std::move(allow)};
    };
    // The toast window renders server content, so it gets only what showing a card needs: its own
    // window, reading the settings, and its events.
    Capability pages{QStringLiteral("default"),
                     {QStringLiteral("main"), QStringLiteral("toast")},
                     {
                         grant("core:default"),
                         grant("core:window:allow-show"),
                         grant("core:window:allow-hide"),
                         grant("core:window:allow-set-size"),
                         grant("core:window:allow-set-position"),
                         grant("core:window:allow-set-always-on-top"),
                         grant("core:window:allow-set-geometry"),
                         grant("store:allow-read"),
                     }};
    // The main window talks to the server, keeps the data and holds the client token.
    Capability mainOnly{
        QStringLiteral("main-only"),
        {QStringLiteral("main")},
        {
            grant("core:window:allow-show", {QStringLiteral("toast")}),
            grant("core:window:allow-hide", {QStringLiteral("toast")}),
            grant("core:window:allow-set-color-scheme"),
            grant("http:default",
                  {QStringLiteral("http://*:*/**"), QStringLiteral("https://*:*/**")}),
            grant("notification:default"),
            grant("opener:default", {QStringLiteral("mailto:*"), QStringLiteral("tel:*"),
                                     QStringLiteral("http://*"), QStringLiteral("https://*")}),
            grant("opener:allow-open-path"),
            grant("sql:default"),
            grant("sql:allow-execute"),
            grant("store:default"),
            grant("websocket:default",
                  {QStringLiteral("ws://*:*/**"), QStringLiteral("wss://*:*/**")}),
            grant("window-state:default"),
            grant("credentials:default"),
            grant("updater:default"),
            grant("download:default"),
        }};
    return {pages, mainOnly};
}

} // namespace manifest

framework::AppContext generated_context(framework::AssetTable assets) {
    framework::AppContext ctx;
    ctx.config.productName = QString::fromLatin1(manifest::kProductName);
    ctx.config.version = QStringLiteral(OMBRIX_VERSION);
    ctx.config.identifier = QString::fromLatin1(manifest::kIdentifier);
    ctx.config.scheme = QString::fromLatin1(manifest::kScheme);
    ctx.config.windows = manifest::windows();
    ctx.config.contentSecurityPolicy = manifest::contentSecurityPolicy();
    // The main window is usually hidden in the tray when a message comes: its stream, timers and
    // tone run then as when it is shown. The detail pane copies a body. After a burst of messages
    // the feed hands back the rows it drew and dropped. Both windows show the same site, so one
    // renderer serves them.
    ctx.config.pages = {.playbackWithoutGesture = true,
                        .clipboardWrite = true,
                        .fullSpeedWhileHidden = true,
                        .collectGarbageOnRequest = true,
                        .oneRendererPerSite = true};
    QJsonObject updater{{"endpoints", QJsonArray{QStringLiteral(OMBRIX_UPDATE_ENDPOINT)}},
                        {"pubkey", QStringLiteral(OMBRIX_UPDATE_PUBKEY)}};
    // A build that names its own authority trusts it alone; the program's own trusts the system's.
    if (const QString ca = QStringLiteral(OMBRIX_UPDATE_CA); !ca.isEmpty())
        updater.insert(QStringLiteral("certificateAuthorities"), QJsonArray{ca});
    // Only test builds install into a root of their own; the program's own installs into the
    // system.
    if (const QString root = QStringLiteral(OMBRIX_DPKG_ROOT); !root.isEmpty())
        updater.insert(QStringLiteral("dpkgRoot"), root);
    ctx.config.plugins = {{"updater", updater}};
    ctx.package = {
        QStringLiteral("Ombrix"), QStringLiteral(OMBRIX_VERSION), QStringLiteral("Ombrix"),
        QStringLiteral("Ombrix — desktop companion for Gotify"), QStringLiteral("ombrix")};
    ctx.defaultWindowIcon = framework::readPng(QStringLiteral(":/icons/32x32.png"))
                                .convertToFormat(QImage::Format_RGBA8888);
    ctx.capabilities = manifest::capabilities();
    ctx.assets = std::move(assets);
    return ctx;
}
