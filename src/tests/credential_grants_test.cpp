#include "app_manifest.h"

#include "core/builder.h"
#include "services/credentials/credential_service.h"
#include "services/store/store_service.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FixedBackend : public framework::CredentialBackend {
public:
    void read(Done done) override { done({{}, QStringLiteral("s3cr3t")}); }
    void write(const QString&, Done done) override { done({}); }
    void remove(Done done) override { done({}); }
};

// The application with the manifest's grants of the store and credential services (the other
// services' grants are left out: they are not built here).
std::unique_ptr<framework::Application> storeAndCredentialsApp() {
    framework::AppContext context;
    context.capabilities = manifest::capabilities();
    for (framework::Capability& capability : context.capabilities)
        capability.permissions.removeIf([](const framework::PermissionGrant& grant) {
            return !grant.permission.startsWith(QLatin1String("store:")) &&
                   !grant.permission.startsWith(QLatin1String("credentials:"));
        });
    QString error;
    auto app = framework::Builder()
                   .plugin(std::make_unique<framework::StoreService>())
                   .plugin(std::make_unique<framework::CredentialService>(
                       std::make_unique<FixedBackend>()))
                   .build(std::move(context), &error);
    EXPECT_TRUE(app) << error.toStdString();
    return app;
}

struct Answer {
    bool ok = false;
    QJsonValue value;
};

Answer dispatch(framework::Application& app, const QString& window, const QString& command,
                const QJsonObject& args) {
    Answer answer;
    app.dispatch({window, command, args, {}, 1},
                 framework::Reply([&answer](bool ok, const QJsonValue& v) {
                     answer = {ok, v};
                 }));
    return answer;
}

TEST(CredentialGrants, OnlyTheMainWindowReachesTheToken) {
    const auto app = storeAndCredentialsApp();
    const auto main = dispatch(*app, "main", "credentials|read", {});
    EXPECT_TRUE(main.ok);
    EXPECT_EQ(main.value, "s3cr3t");

    for (const char* command : {"credentials|read", "credentials|write", "credentials|delete"}) {
        const auto toast = dispatch(*app, "toast", command, {{"secret", "x"}});
        EXPECT_FALSE(toast.ok) << command;
        EXPECT_EQ(
            toast.value.toString(),
            QStringLiteral("%1 not allowed on window \"toast\" by its capability").arg(command));
    }
}

TEST(CredentialGrants, BothWindowsUseTheStore) {
    const QByteArray previousHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const auto app = storeAndCredentialsApp();
    for (const char* window : {"main", "toast"}) {
        const auto load = dispatch(*app, window, "store|load", {{"path", "settings.json"}});
        EXPECT_TRUE(load.ok) << window << " " << load.value.toString().toStdString();
    }
    if (previousHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousHome);
}

} // namespace
