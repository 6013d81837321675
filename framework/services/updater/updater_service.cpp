#include "updater_service.h"

#include "release_table.h"
#include "updater.h"
#include "updater_options.h"

#include "core/arg_reader.h"

#include <QCoreApplication>
#include <QDebug>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("updater:default")};
} // namespace

QList<Command> UpdaterService::commands() {
    return {row(this, "check", kGrant, &UpdaterService::check),
            row(this, "download_and_install", kGrant, &UpdaterService::downloadAndInstall)};
}

void UpdaterService::attach(ServiceContext&) {
    // The new version starts once this process has let go of everything (its single-instance
    // socket included) and ended.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!updater_)
            return;
        const auto relaunch = updater_->relaunchAfterExit();
        if (!relaunch)
            qWarning().noquote() << "updater:" << relaunch.error();
    });
}

updater::Updater& UpdaterService::updater() {
    if (!updater_) {
        const AppContext& app = context().appContext();
        updater_ = new updater::Updater(
            updater::updaterOptions(app.config.plugins.value(QStringLiteral("updater")).toObject(),
                                    app.config.productName, app.config.version,
                                    app.package.packageName),
            this);
    }
    return *updater_;
}

void UpdaterService::check(const Invocation&, const Reply& reply) {
    updater().check([reply](const updater::Outcome<std::optional<updater::UpdateOffer>>& offer) {
        if (!offer)
            return reply.fail(offer.error());
        if (!*offer)
            return reply.ok();
        reply.ok(updater::updateHandle((*offer)->rid, (*offer)->release));
    });
}

void UpdaterService::downloadAndInstall(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto rid = args.u64(QStringLiteral("rid"));
    if (args.refused(reply))
        return;
    updater().install(*rid, [this, reply](const updater::Outcome<updater::Done>& installed) {
        if (!installed)
            return reply.fail(installed.error());
        reply.ok();
        context().exit(0);
    });
}

} // namespace framework
