#pragma once

#include "minisign.h"
#include "outcome.h"
#include "release_table.h"
#include "updater_options.h"

#include <QObject>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace framework::updater {

struct UpdateOffer {
    quint64 rid;
    Release release;
};

// The host's updater: checks the update manifest, and installs an offered release once its
// minisign signature has passed and its trusted comment names this product, the offered version
// and the chosen platform. Nothing is written before that, and exactly the verified bytes are
// written. The new version starts only after this process has ended (`relaunchAfterExit`).
// Every answer comes later, on this object's thread, and never after the object is gone.
class Updater : public QObject {
    Q_OBJECT
public:
    using CheckDone = std::function<void(Outcome<std::optional<UpdateOffer>>)>;
    using InstallDone = std::function<void(Outcome<Done>)>;

    explicit Updater(UpdaterOptions options, QObject* parent = nullptr);
    ~Updater() override;

    // Answers the newer release the manifest offers (and withdraws the older offers), or nullopt.
    void check(CheckDone done);

    // Downloads, verifies and installs the release that a check offered as `rid`. One install at
    // a time; once one has succeeded, no other starts.
    void install(quint64 rid, InstallDone done);

    // The page that was offered releases is gone.
    void forgetReleases() { releases_.clear(); }

    bool updateInstalled() const { return state_ == State::Installed; }

    // For the normal quit path: after an install, starts the new version once this process has
    // ended. Does nothing when no update was installed.
    Outcome<Done> relaunchAfterExit() const;

private:
    enum class State { Idle, Installing, Installed };

    void fetchManifest(qsizetype index, QString lastError, CheckDone done);
    void onManifest(const QJsonObject& manifest, CheckDone done);
    void download(const Release& release, const MinisignKey& key, InstallDone done);
    void installVerified(const VerifiedPackage& package, InstallDone done);
    void answerLater(std::function<void()> answer);

    UpdaterOptions options_;
    QNetworkAccessManager* network_;
    ReleaseTable releases_;
    State state_ = State::Idle;
};

} // namespace framework::updater
