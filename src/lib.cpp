#include "lib.h"

#include "app_manifest.h"
#include "commands/command_dispatcher.h"
#include "commands/window_control.h"
#include "setup.h"

#include "core/asset_scheme.h"
#include "core/builder.h"
#include "core/process_args.h"
#include "core/startup_thread.h"
#include "services/credentials/credential_service.h"
#include "services/http/http_service.h"
#include "services/notification/notification_service.h"
#include "services/opener/opener_service.h"
#include "services/single_instance/single_instance_service.h"
#include "services/sql/sql_service.h"
#include "services/store/store_service.h"
#include "services/websocket/websocket_service.h"
#include "services/window_state/window_state_service.h"

#include <QApplication>

#include <optional>

int run() {
    framework::registerAppScheme(manifest::kScheme);
    framework::ProcessArgs args = framework::ProcessArgs::current();
    QApplication qapp(args.argc(), args.argv());
    QApplication::setApplicationName(QString::fromLatin1(manifest::kIdentifier));
    QApplication::setApplicationVersion(QString::fromLatin1(manifest::kVersion));

    framework::Builder builder;
    builder.plugin(std::make_unique<framework::SingleInstanceService>(on_second_instance));
    builder.plugin(std::make_unique<framework::HttpService>());
    builder.plugin(std::make_unique<framework::NotificationService>());
    builder.plugin(std::make_unique<framework::OpenerService>());
    builder.plugin(std::make_unique<framework::SqlService>());
    builder.plugin(std::make_unique<framework::StoreService>());
    builder.plugin(std::make_unique<framework::CredentialService>());
    builder.plugin(std::make_unique<framework::WebSocketService>());
    builder.plugin(std::make_unique<framework::WindowStateService>());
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
