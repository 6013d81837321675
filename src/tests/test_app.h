#pragma once

// The program's command handler inside a real application, for the host tests.

#include "app_manifest.h"
#include "commands/command_dispatcher.h"
#include "commands/host_events.h"
#include "setup.h"

#include "core/builder.h"
#include "core/web_window.h"
#include "services/notification/notification_service.h"
#include "tests/reply_capture.h"

#include <QDBusConnection>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>

namespace testapp {

// Exit code of a run that the test ended itself (quit_app ends with 0).
inline constexpr int kEndedByTest = 42;

// A page of the application's own, so that windows load a real document.
inline framework::AssetTable pageAssets() {
    static const unsigned char page[] = "<!doctype html><title>test page</title>";
    static const framework::EmbeddedAsset index{"/index.html", page, sizeof(page) - 1,
                                                sizeof(page) - 1, false};
    return framework::AssetTable(std::span(&index, 1), {}, {});
}

inline std::unique_ptr<framework::Application> build(const QDBusConnection& bus,
                                                     QList<framework::WindowConfig> windows = {},
                                                     framework::SetupHook setup = {}) {
    framework::AppContext context;
    context.config.productName = QString::fromLatin1(manifest::kProductName);
    context.config.scheme = QString::fromLatin1(manifest::kScheme);
    context.config.windows = std::move(windows);
    context.assets = pageAssets();
    context.defaultWindowIcon = QImage(QStringLiteral(":/icons/32x32.png"));
    framework::Builder builder;
    builder.plugin(std::make_unique<framework::NotificationService>(bus));
    builder.commands(command_dispatcher).setup(std::move(setup)).hostOnlyEvents(host_only_events());
    QString error;
    return builder.build(std::move(context), &error);
}

inline std::shared_ptr<testreply::Answer> call(framework::Application& app, const QString& command,
                                               const QJsonObject& args = {},
                                               const QString& window = QStringLiteral("main")) {
    auto answer = std::make_shared<testreply::Answer>();
    app.dispatch({window, command, args, {}, 1}, testreply::into(answer));
    return answer;
}

// Runs the program's setup and then `body` in a running application whose windows have loaded
// (their pages are not served, so no page listens to anything unless the test says so). `body`
// returns true to have the run ended with kEndedByTest. The result is the exit code.
inline int runWithWindows(const QDBusConnection& bus, QList<framework::WindowConfig> windows,
                          const std::function<bool(framework::Application&)>& body) {
    auto app = build(bus, std::move(windows), [&body](framework::Application& app) {
        auto loading = std::make_shared<int>(0);
        for (framework::WebWindow* w : app.windows()) {
            ++*loading;
            QObject::connect(
                w, &QWebEngineView::loadFinished, w, [loading] { --*loading; },
                Qt::SingleShotConnection);
        }
        const QString error = setup_app(app);
        if (!QTest::qWaitFor([loading] { return *loading == 0; }, 20000))
            return QStringLiteral("the pages did not load");
        if (body(app))
            app.exit(kEndedByTest);
        QTimer::singleShot(20000, &app, [&app] { app.exit(-1); }); // never hang the suite
        return error;
    });
    return app->run();
}

} // namespace testapp
