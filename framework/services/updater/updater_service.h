#pragma once

#include "core/service.h"

namespace framework {

namespace updater {
class Updater;
}

// Updates of the program from its signed update manifest: `updater|check` answers the newer
// release the manifest offers (an id, its version and notes) or null;
// `updater|download_and_install` takes that id, installs the release once its signature has passed
// and ends the program, whose new version starts after this process is gone. The page never names a
// URL or a signature.
class UpdaterService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("updater"); }
    QList<Command> commands() override;

protected:
    void attach(ServiceContext& context) override;

private:
    void check(const Invocation& call, const Reply& reply);
    void downloadAndInstall(const Invocation& call, const Reply& reply);
    // Made on first use: most runs never check.
    updater::Updater& updater();

    updater::Updater* updater_ = nullptr;
};

} // namespace framework
