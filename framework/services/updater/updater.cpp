#include "updater.h"

#include "appimage_replace.h"
#include "debian_install.h"
#include "https_get.h"
#include "minisign.h"
#include "package_format.h"
#include "relauncher.h"
#include "signed_release.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>

namespace framework::updater {

namespace {

const QString kNoManifest = QStringLiteral("Could not fetch a valid release JSON from the remote");

bool isHttpsUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString formatName(PackageFormat format) {
    return format == PackageFormat::AppImage ? QStringLiteral("an AppImage")
                                             : QStringLiteral("a Debian package");
}

QString installationName(Installation::Kind kind) {
    return kind == Installation::Kind::AppImage ? QStringLiteral("an AppImage")
                                                : QStringLiteral("a Debian package installation");
}

bool fits(PackageFormat format, Installation::Kind kind) {
    return (format == PackageFormat::AppImage && kind == Installation::Kind::AppImage) ||
           (format == PackageFormat::Debian && kind == Installation::Kind::Debian);
}

} // namespace

Updater::Updater(UpdaterOptions options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , network_(new QNetworkAccessManager(this)) {}

Updater::~Updater() {
    // Transfers still running end before the network manager they run on.
    qDeleteAll(findChildren<HttpsGet*>(Qt::FindDirectChildrenOnly));
}

void Updater::answerLater(std::function<void()> answer) {
    QTimer::singleShot(0, this, std::move(answer));
}

void Updater::check(CheckDone done) {
    const auto fail = [this, &done](QString error) {
        answerLater([done, error] { done(Outcome<std::optional<UpdateOffer>>::failure(error)); });
    };
    if (options_.endpoints.isEmpty())
        return fail(QStringLiteral("no updater endpoint is configured"));
    for (const QString& endpoint : options_.endpoints)
        if (!isHttpsUrl(endpoint))
            return fail(QStringLiteral(
                "The configured updater endpoint must use a secure protocol like `https`."));
    fetchManifest(0, {}, std::move(done));
}

// Endpoints are tried in order until one answers a JSON object; that manifest decides.
void Updater::fetchManifest(qsizetype index, QString lastError, CheckDone done) {
    if (index == options_.endpoints.size())
        return done(Outcome<std::optional<UpdateOffer>>::failure(lastError.isEmpty() ? kNoManifest
                                                                                     : lastError));
    new HttpsGet(
        *network_, QUrl(options_.endpoints[index], QUrl::StrictMode), options_.tls,
        options_.manifestLimits,
        [this, index, done](Outcome<HttpsAnswer> answer) {
            if (!answer.ok())
                return fetchManifest(index + 1, answer.error(), done);
            const int status = answer.value().status;
            const QJsonDocument document = QJsonDocument::fromJson(answer.value().body);
            if (status < 200 || status > 299 || !document.isObject())
                return fetchManifest(index + 1, {}, done);
            onManifest(document.object(), done);
        },
        this);
}

void Updater::onManifest(const QJsonObject& manifest, CheckDone done) {
    auto release = readUpdateManifest(manifest, options_.currentVersion, options_.platformKeys);
    if (!release.ok())
        return done(Outcome<std::optional<UpdateOffer>>::failure(release.error()));
    if (!release.value())
        return done(Outcome<std::optional<UpdateOffer>>::success(std::nullopt));
    Release offered = *release.takeValue();
    const quint64 rid = releases_.offer(offered);
    done(Outcome<std::optional<UpdateOffer>>::success(UpdateOffer{rid, std::move(offered)}));
}

void Updater::install(quint64 rid, InstallDone done) {
    const auto fail = [this, &done](QString error) {
        answerLater([done, error] { done(Outcome<Done>::failure(error)); });
    };
    if (state_ == State::Installing)
        return fail(QStringLiteral("An update is already being installed."));
    if (state_ == State::Installed)
        return fail(
            QStringLiteral("An update is already installed; it starts when this program ends."));
    const auto release = releases_.find(rid);
    if (!release)
        return fail(QStringLiteral("update %1 is not on offer; check for updates again").arg(rid));
    if (options_.installation.kind == Installation::Kind::Other)
        return fail(QStringLiteral("This installation cannot update itself: it runs neither from "
                                   "an AppImage nor from an installed Debian package."));
    auto key = decodeMinisignKey(options_.publicKey);
    if (!key.ok())
        return fail(key.error());
    state_ = State::Installing;
    download(*release, key.value(), [this, done](Outcome<Done> outcome) {
        state_ = outcome.ok() ? State::Installed : State::Idle;
        done(std::move(outcome));
    });
}

void Updater::download(const Release& release, const MinisignKey& key, InstallDone done) {
    new HttpsGet(
        *network_, release.url, options_.tls, options_.packageLimits,
        [this, release, key, done](Outcome<HttpsAnswer> answer) {
            if (!answer.ok())
                return done(Outcome<Done>::failure(answer.error()));
            const int status = answer.value().status;
            if (status < 200 || status > 299)
                return done(Outcome<Done>::failure(
                    QStringLiteral("the update download answered HTTP %1").arg(status)));
            auto verified =
                verifyMinisign(std::move(answer.takeValue().body), release.signature, key);
            if (!verified.ok())
                return done(Outcome<Done>::failure(verified.error()));
            const auto vouched =
                checkSignedRelease(verified.value().trustedComment(), options_.product, release);
            if (!vouched.ok())
                return done(vouched);
            installVerified(verified.value(), done);
        },
        this);
}

void Updater::installVerified(const VerifiedPackage& package, InstallDone done) {
    const auto format = detectPackageFormat(package.bytes());
    if (!format)
        return done(Outcome<Done>::failure(QStringLiteral("invalid updater binary format")));
    const Installation& installation = options_.installation;
    if (!fits(*format, installation.kind))
        return done(Outcome<Done>::failure(
            QStringLiteral("The update is %1, which cannot replace %2.")
                .arg(formatName(*format), installationName(installation.kind))));
    if (*format == PackageFormat::AppImage)
        return done(replaceAppImage(package, installation.path));
    auto* debian = new DebianInstall(options_.tools, this);
    debian->start(package, [debian, done](Outcome<Done> outcome) {
        debian->deleteLater();
        done(std::move(outcome));
    });
}

Outcome<Done> Updater::relaunchAfterExit() const {
    if (state_ != State::Installed)
        return Outcome<Done>::success({});
    return startAfterExit(options_.installation.path, QCoreApplication::applicationPid());
}

} // namespace framework::updater
