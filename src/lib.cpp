#include "lib.h"

#include "app_manifest.h"
#include "commands/command_dispatcher.h"
#include "setup.h"

#include "core/asset_scheme.h"
#include "core/builder.h"
#include "core/process_args.h"
#include "core/startup_thread.h"

#include <QApplication>

#include <optional>

int run() {
    framework::registerAppScheme(manifest::kScheme);
    framework::ProcessArgs args = framework::ProcessArgs::current();
    QApplication qapp(args.argc(), args.argv());
    QApplication::setApplicationName(QString::fromLatin1(manifest::kIdentifier));
    QApplication::setApplicationDisplayName(QString::fromLatin1(manifest::kProductName));
    QApplication::setApplicationVersion(QString::fromLatin1(manifest::kVersion));

    framework::Builder builder;
    builder.invokeHandler(command_dispatcher).setup(setup_app);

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

    QString buildError;
    const auto app = builder.build(std::move(*context), &buildError);
    if (!app)
        framework::fatal(QStringLiteral("error while running the application: ") + buildError);
    return app->run();
}
