#pragma once

#include "asset_table.h"
#include "capability.h"
#include "window_config.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

namespace framework {

// What the pages may do that a browser would only allow after a user gesture, or not at all.
struct PagePolicy {
    bool playbackWithoutGesture = false; // audio (a notification tone) without a click first
    bool clipboardWrite = false;         // navigator.clipboard.writeText
    bool fullSpeedWhileHidden = false;   // timers of a hidden or covered window keep their pace
    // Every page, of every window, may have the engine collect its garbage at once (the global
    // gc()), which otherwise waits for the next allocation pressure: hours, on an idle page.
    bool collectGarbageOnRequest = false;
    // Windows whose pages are one site share one renderer process, as browsers do for tabs of
    // one site when memory matters.
    bool oneRendererPerSite = false;
};

struct AppConfig {
    QString productName;
    QString version;
    QString identifier;
    QString scheme; // custom URL scheme under which the page is served
    QList<WindowConfig> windows;
    QString contentSecurityPolicy;
    PagePolicy pages;
    QJsonObject plugins; // per-service settings, keyed by service name
};

struct PackageInfo {
    QString name;
    QString version;
    QString authors;
    QString description;
    QString packageName;
};

// Everything the framework needs to build the application, made once at start.
struct AppContext {
    AppConfig config;
    PackageInfo package;
    QImage defaultWindowIcon;
    QList<Capability> capabilities;
    AssetTable assets;
};

} // namespace framework
