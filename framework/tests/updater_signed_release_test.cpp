#include "updater_fixture.h"

using namespace framework::updater;
using namespace updatertest;

// The manifest offers 0.3.23 to the running 0.3.22 under `linux-x86_64`; each signature passes
// minisign but vouches for some other release, and nothing may be written.
TEST_F(UpdaterTest, ASignatureForAnotherReleaseIsRefusedBeforeAnythingIsWritten) {
    const QByteArray package = appImageBytes("signed long ago");
    const QString refused = "The update was refused: ";
    struct Row {
        const char* comment;
        QString error;
    };
    const Row rows[] = {
        {"product:Sample version:0.3.21 platform:linux-x86_64",
         refused + "it is signed as version 0.3.21, which is not newer than the running version "
                   "0.3.22"},
        {"product:Sample version:0.3.22 platform:linux-x86_64",
         refused + "it is signed as version 0.3.22, which is not newer than the running version "
                   "0.3.22"},
        {"product:Sample version:0.3.24 platform:linux-x86_64",
         refused + "it is signed as version 0.3.24, not as the offered version 0.3.23"},
        {"product:Sample version:0.3.23+7 platform:linux-x86_64",
         refused + "it is signed as version 0.3.23+7, not as the offered version 0.3.23"},
        {"product:Sample version:v0.3.23 platform:linux-x86_64",
         refused + "its signed version `v0.3.23` is not a semantic version"},
        {"product:Sample version:0.3.23 platform:windows-x86_64",
         refused + "it is signed for the platform `windows-x86_64`, not for `linux-x86_64`"},
        {"product:Sample version:0.3.23 platform:linux-x86_64-deb",
         refused + "it is signed for the platform `linux-x86_64-deb`, not for `linux-x86_64`"},
        {"product:Other version:0.3.23 platform:linux-x86_64",
         refused + "it is signed as a release of Other, not of Sample"},
        {"timestamp:1700000000\tfile:Sample.AppImage\thashed",
         refused + "its signature's trusted comment does not read `product:Sample "
                   "version:<version> platform:<platform key>`"},
        {"product:Sample version:0.3.23 platform:linux-x86_64 extra",
         refused + "its signature's trusted comment does not read `product:Sample "
                   "version:<version> platform:<platform key>`"},
    };
    for (const Row& row : rows)
        expectRefused(package, QString::fromLatin1(signRelease(package, row.comment).toBase64()),
                      row.error, row.comment);
}

// A top-level entry serves every platform: its signature may name any key this installation
// looks for, and no other.
TEST_F(UpdaterTest, ATopLevelReleaseMayBeSignedForAnyKeyOfThisInstallation) {
    const QByteArray package = appImageBytes("for every platform");
    struct Row {
        const char* platform;
        QString error; // empty: installed
    };
    const Row rows[] = {
        {"linux-x86_64", ""},
        {"linux-x86_64-appimage", ""},
        {"linux-x86_64-deb", "The update was refused: it is signed for the platform "
                             "`linux-x86_64-deb`, not for `linux-x86_64` or "
                             "`linux-x86_64-appimage`"},
    };
    for (const Row& row : rows) {
        writeFile(appImage, kOldImage, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString signature = QString::fromLatin1(
            signRelease(package,
                        QStringLiteral("product:Sample version:0.3.23 platform:") + row.platform)
                .toBase64());
        const QJsonObject manifest{
            {"version", "0.3.23"}, {"url", peer->origin() + "/package"}, {"signature", signature}};
        peer->answers["/latest.json"] =
            httpResponse(200, "OK", QJsonDocument(manifest).toJson(QJsonDocument::Compact));
        peer->answers["/package"] = httpResponse(200, "OK", package);
        Updater updater(options());
        const auto installed = checkAndInstall(updater);
        EXPECT_EQ(installed.ok() ? QString() : installed.error(), row.error) << row.platform;
        EXPECT_EQ(contents(appImage), row.error.isEmpty() ? package : kOldImage) << row.platform;
    }
}
