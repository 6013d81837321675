#include "program.h"

#include "commands/command_dispatcher.h"
#include "commands/host_events.h"
#include "commands/window_control.h"
#include "setup.h"

#include "services/credentials/credential_service.h"
#include "services/download/download_service.h"
#include "services/http/http_service.h"
#include "services/notification/notification_service.h"
#include "services/opener/opener_service.h"
#include "services/single_instance/single_instance_service.h"
#include "services/sql/sql_service.h"
#include "services/store/store_service.h"
#include "services/updater/updater_service.h"
#include "services/websocket/websocket_service.h"
#include "services/window_state/window_state_service.h"

framework::Builder program_builder() {
    framework::Builder builder;
    // The single-instance check first, before any other service starts.
    builder.plugin(std::make_unique<framework::SingleInstanceService>(on_second_instance));
    builder.plugin(std::make_unique<framework::HttpService>());
    builder.plugin(std::make_unique<framework::NotificationService>());
    builder.plugin(std::make_unique<framework::OpenerService>());
    builder.plugin(std::make_unique<framework::SqlService>());
    builder.plugin(std::make_unique<framework::StoreService>());
    builder.plugin(std::make_unique<framework::UpdaterService>());
    // The token is read while the engine starts: the page's first read finds it waiting.
    builder.plugin(std::make_unique<framework::CredentialService>(
        nullptr, framework::CredentialService::kDefaultTimeout,
        framework::CredentialService::ReadAhead::Yes));
    builder.plugin(std::make_unique<framework::WebSocketService>());
    builder.plugin(std::make_unique<framework::WindowStateService>());
    // The settings backup's export.
    builder.plugin(std::make_unique<framework::DownloadService>());
    builder.commands(command_dispatcher).setup(setup_app).hostOnlyEvents(host_only_events());
    return builder;
}
