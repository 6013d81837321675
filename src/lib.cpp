#include "lib.h"

#include "app_manifest.h"
#include "program.h"

#include "core/asset_scheme.h"
#include "core/rendering_path.h"
#include "core/startup_thread.h"

#include <QApplication>

#include <optional>

int run(int argc, char** argv) {
    framework::registerAppScheme(manifest::kScheme);
    framework::chooseRenderingPath();
    QApplication qapp(argc, argv);
    // The name desktop panels show for the tray item; files and the keyring entry go by the
    // identifier (see the builder).
    QApplication::setApplicationName(QString::fromLatin1(manifest::kProductName));
    // The desktop entry the package installs: desktops attribute windows and notifications by it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(manifest::kIdentifier));

    framework::Builder builder = program_builder();

    std::optional<framework::AppContext> context;
    bool panicked = false;
    const QString threadError = framework::runOnStartupThread(
        "generated-ctx", framework::kStartupStackSize,
        [&context] { context = generated_context(embeddedAssets()); }, &panicked);
    if (!threadError.isEmpty())
        framework::fatal(QStringLiteral("unable to create thread with 8MiB stack: ") + threadError);
    if (panicked || !context)
        framework::fatal(
            QStringLiteral("the generated application context panicked during creation"));
    QApplication::setApplicationVersion(context->config.version);

    QString buildError;
    const auto app = builder.build(std::move(*context), &buildError);
    if (!app)
        framework::fatal(QStringLiteral("error while running the application: ") + buildError);
    return app->run();
}
