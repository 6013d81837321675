#pragma once

// The updater tests' HTTPS update server, installation and signing key.

#include "loopback_peers.h"
#include "minisign_tool.h"

#include "services/updater/platform_choice.h"
#include "services/updater/updater.h"
#include "services/updater/updater_options.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace updatertest {

using namespace framework::updater;
using loopback::httpResponse;

inline const QByteArray kOldImage = "old image";

inline QByteArray appImageBytes(const QByteArray& payload) {
    const QByteArray elf("\x7f"
                         "ELF\x02\x01\x01\x00",
                         8);
    return elf + QByteArray("AI\x02", 3) + payload;
}

inline const QByteArray kDebian =
    "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n"
    "2.0\ncontrol.tar.xz...";

inline void writeFile(const QString& path, const QByteArray& bytes,
                      QFileDevice::Permissions mode = QFileDevice::ReadOwner |
                                                      QFileDevice::WriteOwner) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.setPermissions(mode);
}

constexpr auto kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser |
                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::ExeOther;

// Waits for the one answer of an updater call.
template <typename T> class Answer {
public:
    std::function<void(Outcome<T>)> callback() {
        return [this](Outcome<T> outcome) { outcome_.emplace(std::move(outcome)); };
    }
    const Outcome<T>& wait() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return outcome_.has_value(); }, 20000));
        if (!outcome_)
            outcome_.emplace(Outcome<T>::failure("no answer"));
        return *outcome_;
    }
    bool answered() const { return outcome_.has_value(); }

private:
    std::optional<Outcome<T>> outcome_;
};

using CheckAnswer = Answer<std::optional<UpdateOffer>>;
using InstallAnswer = Answer<Done>;

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!authority.error.isEmpty())
            GTEST_SKIP() << authority.error.toStdString();
        if (!keys.error.isEmpty())
            GTEST_SKIP() << keys.error.toStdString();
        peer.emplace(authority);
        appImage = dir.filePath("Apps/Ombrix.AppImage");
        writeFile(appImage, kOldImage, kExecutable);
        tempRoot = dir.filePath("tmp");
        QDir().mkpath(tempRoot);
    }

    UpdaterOptions options() const {
        UpdaterOptions options;
        options.endpoints = {peer->origin() + "/latest.json"};
        options.publicKey = keys.publicKeyBase64();
        options.product = "Sample";
        options.currentVersion = "0.3.22";
        options.installation = {Installation::Kind::AppImage, appImage};
        options.platformKeys = platformKeys(Installation::Kind::AppImage);
        options.tls = authority.trustingClient();
        options.tools.tempRoot = tempRoot;
        return options;
    }

    // The manifest offers 0.3.23 at /package with `signature` (the Base64 of a signature file).
    void serve(const QByteArray& package, const QString& signature,
               const char* platform = "linux-x86_64") {
        const QJsonObject manifest{
            {"version", "0.3.23"},
            {"notes", "Better"},
            {"platforms", QJsonObject{{platform, QJsonObject{{"url", peer->origin() + "/package"},
                                                             {"signature", signature}}}}}};
        peer->answers["/latest.json"] =
            httpResponse(200, "OK", QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        peer->answers["/package"] = httpResponse(200, "OK", package);
    }
    void serveSigned(const QByteArray& package) {
        serve(package, QString::fromLatin1(signRelease(package).toBase64()));
    }

    // A signature file whose trusted comment names `release`; by default the one on offer.
    QByteArray signRelease(const QByteArray& package,
                           const QString& release = "product:Sample version:0.3.23 "
                                                    "platform:linux-x86_64") const {
        return keys.sign(package, false, release);
    }

    static Outcome<std::optional<UpdateOffer>> check(Updater& updater) {
        CheckAnswer answer;
        updater.check(answer.callback());
        return answer.wait();
    }

    // Checks, then installs what the check offered.
    static Outcome<Done> checkAndInstall(Updater& updater) {
        const auto offer = check(updater);
        if (!offer.ok() || !offer.value())
            return Outcome<Done>::failure("no offer: " + offer.error());
        InstallAnswer answer;
        updater.install(offer.value()->rid, answer.callback());
        return answer.wait();
    }

    QStringList files() const {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(dir.path()).relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    static QByteArray contents(const QString& path) { return loopback::readAll(path); }

    // Serves `package` signed by `signature`, installs it, and expects the refusal `error` with
    // nothing written.
    void expectRefused(const QByteArray& package, const QString& signature, const QString& error,
                       const char* name) {
        serve(package, signature);
        Updater updater(options());
        const auto installed = checkAndInstall(updater);
        ASSERT_FALSE(installed.ok()) << name;
        EXPECT_EQ(installed.error(), error) << name;
        EXPECT_EQ(contents(appImage), kOldImage) << name;
        EXPECT_EQ(files(), untouched) << name;
        EXPECT_FALSE(updater.updateInstalled()) << name;
    }

    loopback::TestCertificateAuthority authority;
    minisigntool::KeyPair keys;
    std::optional<loopback::HttpsPeer> peer;
    QTemporaryDir dir;
    QString appImage;
    QString tempRoot;
    const QStringList untouched{"Apps", "Apps/Ombrix.AppImage", "tmp"};
};

} // namespace updatertest
