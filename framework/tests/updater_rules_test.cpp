/*
 * Runs the updater's decision rules on literal inputs: how versions rank, which platform entry is
 * taken, what a manifest must contain, and how packages and installations are recognised. The
 * rules build on each other: reading a manifest compares versions first, then picks a platform
 * entry, and yields either an error, no release or a release to offer. That offered release then
 * goes through the table that hands out its handle. Most tests are tables of rows, where the exact
 * error text is part of what is checked. Only the installation test touches the disk, inside a
 * temporary folder.
 */
#include "services/updater/installation.h"
#include "services/updater/package_format.h"
#include "services/updater/platform_choice.h"
#include "services/updater/release_table.h"
#include "services/updater/semver.h"
#include "services/updater/update_manifest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace framework::updater;

namespace {

// Returns the sign of the comparison: negative when `a` ranks lower. A text that does not parse is
// reported here and yields 0, so that `value()` is not called on a failed result.
int precedence(const char* a, const char* b) {
    const auto left = parseSemVer(QString::fromLatin1(a));
    const auto right = parseSemVer(QString::fromLatin1(b));
    EXPECT_TRUE(left.ok() && right.ok()) << a << " " << b;
    return left.ok() && right.ok() ? compareSemVer(left.value(), right.value()) : 0;
}

// Bad JSON is reported as a failure of the test's own input. The function still returns, with an
// empty object, so the caller goes on.
QJsonObject json(const char* text) {
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// The order counts: the general key is tried first, the AppImage one only when the general one is
// absent.
const QStringList kAppImageKeys{"linux-x86_64", "linux-x86_64-appimage"};

} // namespace

TEST(UpdaterSemVer, RanksVersionsBySemVerPrecedence) {
    // Each is lower than the next.
    const char* chain[] = {"0.3.21",      "0.3.22-alpha",  "0.3.22-alpha.1", "0.3.22-alpha.beta",
                           "0.3.22-beta", "0.3.22-beta.2", "0.3.22-beta.11", "0.3.22-rc.1",
                           "0.3.22",      "0.3.23-rc.1",   "0.3.23",         "0.4.0",
                           "0.10.0",      "1.0.0"};
    // Neighbours are compared in both directions, so a comparison that is not symmetric fails too.
    // The chain holds pairs that plain text order would get wrong: `beta.2` is below `beta.11`,
    // and 0.4.0 is below 0.10.0.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        EXPECT_LT(precedence(chain[i], chain[i + 1]), 0) << chain[i] << " < " << chain[i + 1];
        EXPECT_GT(precedence(chain[i + 1], chain[i]), 0) << chain[i + 1] << " > " << chain[i];
    }
    // Build metadata after `+` takes no part in the ranking, so these pairs are equal though their
    // texts differ.
    EXPECT_EQ(precedence("0.3.22+9", "0.3.22"), 0);
    EXPECT_EQ(precedence("0.3.22-rc.1+a", "0.3.22-rc.1+b"), 0);
    // Numeric identifiers compare as numbers of any size, and below alphanumeric ones.
    EXPECT_GT(precedence("1.0.0-18446744073709551616", "1.0.0-9"), 0);
    EXPECT_LT(precedence("1.0.0-999", "1.0.0-a"), 0);
}

TEST(UpdaterSemVer, RefusesWhatIsNoSemanticVersion) {
    // Covers too few and too many numbers, a prefix, surrounding spaces, leading zeros, empty
    // identifiers, a character outside the allowed set and a second `+`. The last text is made of
    // digits that are not ASCII, which is why the loop reads the texts as UTF-8.
    for (const char* text :
         {"0.3", "0.3.22.1", "v0.3.22", " 0.3.22", "0.3.22 ", "01.3.22", "0.3.22-01", "0.3.22-",
          "0.3.22+", "0.3.22-rc..1", "0.3.22-rc_1", "0.3.22+build+1", "", "٠.٣.٢٢"}) {
        const auto parsed = parseSemVer(QString::fromUtf8(text));
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.error(), QStringLiteral("`%1` is not a semantic version").arg(text));
    }
    // 2^64 is one more than 64 bits can hold. As one of the three main numbers it is refused with
    // its own message, while the same digits are accepted above as a prerelease identifier.
    EXPECT_EQ(parseSemVer("18446744073709551616.0.0").error(),
              "`18446744073709551616.0.0` is not a semantic version: a number is too large");
    // Leading zeros are allowed in build metadata, unlike in `0.3.22-01` above. The prerelease
    // part is split at its dots, the build part stays one text.
    const auto build = parseSemVer("1.2.3-rc.1+007.x");
    ASSERT_TRUE(build.ok());
    EXPECT_EQ(build.value().prerelease, QStringList({"rc", "1"}));
    EXPECT_EQ(build.value().build, "007.x");
}

// The expected keys are spelled out for x86-64 Linux. An installation of unknown form has just the
// general key and so no fallback.
TEST(UpdaterPlatform, TriesThePlatformKeyThenThisInstallationsForm) {
    EXPECT_EQ(platformKey(), "linux-x86_64");
    EXPECT_EQ(platformKeys(Installation::Kind::AppImage), kAppImageKeys);
    EXPECT_EQ(platformKeys(Installation::Kind::Debian),
              QStringList({"linux-x86_64", "linux-x86_64-deb"}));
    EXPECT_EQ(platformKeys(Installation::Kind::Other), QStringList({"linux-x86_64"}));

    struct Row {
        const char* platforms;
        QStringList keys;
        QString chosenUrl; // empty: the error is expected
        QString error;
    };
    // When both keys are present the general entry wins, so the first row gives `base`. The
    // wording of the error depends on the number of keys tried: two are listed as fallbacks, a
    // single one is named alone. An entry that exists but is not an object has an error of its own
    // and does not count as absent.
    const Row rows[] = {
        {R"({"linux-x86_64": {"url": "base"}, "linux-x86_64-appimage": {"url": "form"}})",
         kAppImageKeys, "base", ""},
        {R"({"linux-x86_64-appimage": {"url": "form"}, "windows-x86_64": {"url": "w"}})",
         kAppImageKeys, "form", ""},
        {R"({"linux-x86_64-deb": {"url": "deb"}})", kAppImageKeys, "",
         "None of the fallback platforms `linux-x86_64`, `linux-x86_64-appimage` were found in "
         "the response `platforms` object"},
        {R"({"windows-x86_64": {"url": "w"}})",
         {"linux-x86_64"},
         "",
         "the platform `linux-x86_64` was not found in the response `platforms` object"},
        {R"({"linux-x86_64": "https://x"})", kAppImageKeys, "",
         "the platform `linux-x86_64` in the response `platforms` object is not an object"},
    };
    for (const Row& row : rows) {
        const auto chosen = choosePlatform(json(row.platforms), row.keys);
        if (row.chosenUrl.isEmpty()) {
            ASSERT_FALSE(chosen.ok()) << row.platforms;
            EXPECT_EQ(chosen.error(), row.error);
        } else {
            ASSERT_TRUE(chosen.ok()) << chosen.error().toStdString();
            EXPECT_EQ(chosen.value().entry["url"].toString(), row.chosenUrl);
        }
    }
}

TEST(UpdaterManifest, OffersOnlyANewerVersion) {
    const char* platforms = R"("platforms": {"linux-x86_64": {"url": "https://dl.example.com/u",
                                                                "signature": "c2ln"}})";
    struct Row {
        const char* version;
        bool offered;
    };
    // The running version is 0.3.22. An equal version, one differing in build metadata and a
    // prerelease of 0.3.22 itself are not offered, but 0.3.23-rc.1 is, because a prerelease of a
    // later version still ranks higher.
    for (const Row& row : {Row{"0.3.22", false}, Row{"0.3.21", false}, Row{"0.3.22+9", false},
                           Row{"0.3.22-rc.2", false}, Row{"0.3.23-rc.1", true}, Row{"0.3.23", true},
                           Row{"1.0.0", true}}) {
        const QByteArray manifest =
            QByteArray(R"({"version": ")") + row.version + "\", " + platforms + "}";
        const auto release = readUpdateManifest(json(manifest), "0.3.22", kAppImageKeys);
        // Having nothing to offer is a success with an empty value, not an error, so the two are
        // checked separately.
        ASSERT_TRUE(release.ok()) << row.version << release.error().toStdString();
        EXPECT_EQ(release.value().has_value(), row.offered) << row.version;
    }
}

TEST(UpdaterManifest, ReadsTheReleaseOfThePlatform) {
    const auto release = readUpdateManifest(json(R"({
        "version": "0.3.23", "notes": "Fixes\nMore fixes", "pub_date": "2024-05-06T07:08:09.5+02:00",
        "platforms": {"linux-x86_64-appimage": {"url": "https://dl.example.com/Ombrix.AppImage",
                                                 "signature": "c2ln"}}})"),
                                            "0.3.22", kAppImageKeys);
    ASSERT_TRUE(release.ok()) << release.error().toStdString();
    // The result was good, but it may still hold no release. This must stop the test before the
    // dereference below.
    ASSERT_TRUE(release.value());
    const Release& offered = *release.value();
    EXPECT_EQ(offered.version, "0.3.23");
    EXPECT_EQ(offered.currentVersion, "0.3.22");
    EXPECT_EQ(offered.notes, QString("Fixes\nMore fixes"));
    EXPECT_EQ(offered.pubDate, QString("2024-05-06T07:08:09.5+02:00"));
    EXPECT_EQ(offered.url, QUrl("https://dl.example.com/Ombrix.AppImage"));
    EXPECT_EQ(offered.signature, "c2ln");
    // Names the key the entry was found under, not all the keys that were tried.
    EXPECT_EQ(offered.platforms, QStringList{"linux-x86_64-appimage"});

    // The same release offered twice gets two different handles, and only the latest can be looked
    // up. A caller holding the first handle finds nothing.
    ReleaseTable table;
    const quint64 first = table.offer(offered);
    const quint64 second = table.offer(offered);
    EXPECT_NE(first, second);
    EXPECT_FALSE(table.find(first)) << "a new offer withdraws the older one";
    // The handle is compared as a whole object, so an extra or missing field fails as well. The
    // cast is needed because a JSON value has no constructor for an unsigned 64-bit number.
    EXPECT_EQ(updateHandle(second, *table.find(second)),
              (QJsonObject{{"rid", qint64(second)},
                           {"version", "0.3.23"},
                           {"currentVersion", "0.3.22"},
                           {"body", "Fixes\nMore fixes"},
                           {"date", "2024-05-06T07:08:09.5+02:00"}}));

    // Without a `platforms` object the top-level `url` and `signature` serve every platform, so
    // the release carries all the keys that were asked for. Leaving out `notes` and `pub_date` is
    // allowed and leaves both unset.
    const auto bare = readUpdateManifest(
        json(R"({"version": "0.4.0", "url": "https://dl.example.com/all", "signature": "c2ln"})"),
        "0.3.22", kAppImageKeys);
    ASSERT_TRUE(bare.ok() && bare.value()) << bare.error().toStdString();
    EXPECT_EQ(bare.value()->url, QUrl("https://dl.example.com/all"));
    EXPECT_EQ(bare.value()->platforms, kAppImageKeys);
    EXPECT_FALSE(bare.value()->notes);
    EXPECT_FALSE(bare.value()->pubDate);
    EXPECT_EQ(updateHandle(1, *bare.value())["body"], QJsonValue(QJsonValue::Null));
}

TEST(UpdaterManifest, RefusesAManifestThatBreaksItsRules) {
    const QString entry = R"("url": "https://dl.example.com/u", "signature": "c2ln")";
    // Puts the fields under test into an otherwise valid manifest, so nothing else can cause the
    // error. For example `"notes": 3` lands between the version and a complete `linux-x86_64`
    // entry. Both placeholders are filled in one call, so a `%` in the fields would not be taken
    // for a placeholder.
    const auto with = [&entry](const QString& fields) {
        return QStringLiteral(R"({"version": "0.4.0", %1, "platforms": {"linux-x86_64": {%2}}})")
            .arg(fields, entry);
    };
    struct Row {
        QString manifest;
        QString error;
    };
    // The valid versions here are 0.4.0, above the running 0.3.22, because a version that is not
    // newer would end the reading before the platform entries. The date rows differ in kind: the
    // first has no time, the second has the right shape but names 30 February. An empty
    // `signature` is treated like a missing one.
    const Row rows[] = {
        {R"({"platforms": {}})", "the update manifest's `version` is missing or not a text"},
        {R"({"version": 4})", "the update manifest's `version` is missing or not a text"},
        {R"({"version": "v0.4.0"})",
         "the update manifest's `version` `v0.4.0` is not a semantic version"},
        {with(R"("notes": 3)"), "the update manifest's `notes` is not a text"},
        {with(R"("pub_date": "2024-05-06")"),
         "the update manifest's `pub_date` is not an RFC 3339 date-time"},
        {with(R"("pub_date": "2024-02-30T10:00:00Z")"),
         "the update manifest's `pub_date` is not an RFC 3339 date-time"},
        {R"({"version": "0.4.0", "platforms": []})",
         "the response `platforms` field is not an object"},
        {R"({"version": "0.4.0"})", "the update manifest has neither a `platforms` object nor a "
                                    "top-level `url` and `signature`"},
        {R"({"version": "0.4.0", "platforms": {"linux-x86_64": {"signature": "c2ln"}}})",
         "the release has no `url` text"},
        {R"({"version": "0.4.0", "url": "https://dl.example.com/u", "signature": ""})",
         "the release has no `signature` text"},
        {R"({"version": "0.4.0", "url": "http://dl.example.com/u", "signature": "c2ln"})",
         "The release download URL `http://dl.example.com/u` must use a secure protocol like "
         "`https`."},
        {R"({"version": "0.4.0", "url": "file:///tmp/u", "signature": "c2ln"})",
         "The release download URL `file:///tmp/u` must use a secure protocol like `https`."},
        {R"({"version": "0.4.0", "platforms": {"windows-x86_64": {}}})",
         "None of the fallback platforms `linux-x86_64`, `linux-x86_64-appimage` were found in "
         "the response `platforms` object"},
    };
    for (const Row& row : rows) {
        const auto release =
            readUpdateManifest(json(row.manifest.toUtf8()), "0.3.22", kAppImageKeys);
        ASSERT_FALSE(release.ok()) << row.manifest.toStdString();
        EXPECT_EQ(release.error(), row.error) << row.manifest.toStdString();
    }
    // Nothing newer: the entries are not looked at.
    const auto same = readUpdateManifest(json(R"({"version": "0.3.22", "platforms": {}})"),
                                         "0.3.22", kAppImageKeys);
    // The same empty `platforms` under a newer version would give the error about fallback
    // platforms, since neither key is in it.
    ASSERT_TRUE(same.ok());
    EXPECT_FALSE(same.value());
}

TEST(UpdaterPackageFormat, KnowsAnAppImageAndADebianPackageByTheirMagic) {
    // The explicit length keeps the closing zero byte, at which a plain C string would end. All 8
    // bytes are needed so that the `AI` appended in the rows starts at offset 8, where the
    // AppImage mark belongs.
    const QByteArray elf = QByteArray("\x7f"
                                      "ELF\x02\x01\x01\x00",
                                      8);
    struct Row {
        QByteArray bytes;
        std::optional<PackageFormat> format;
    };
    // An AppImage needs `AI` and the byte 2 at offsets 8 to 10. `elf + "AI"` is 10 bytes long and
    // ends one short, and the script has `AI` elsewhere. A Debian package is an `ar` archive whose
    // first member is `debian-binary`, so the archive start alone, as in the `libthing.a` row, is
    // not enough.
    const Row rows[] = {
        {elf + QByteArray("AI\x02", 3) + QByteArray(100, '\0'), PackageFormat::AppImage},
        {elf + QByteArray("AI\x01", 3) + QByteArray(100, '\0'), std::nullopt}, // type 1
        {elf + QByteArray(100, '\0'), std::nullopt},                           // a plain program
        {elf + "AI", std::nullopt},
        {"!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n",
         PackageFormat::Debian},
        {"!<arch>\nlibthing.a/     0           0     0     644     4         `\n", std::nullopt},
        {"#!/bin/sh\necho AI", std::nullopt},
        {{}, std::nullopt},
    };
    // The bytes are shown as hex in the message because most rows hold unprintable ones.
    for (const Row& row : rows)
        EXPECT_EQ(detectPackageFormat(row.bytes), row.format) << row.bytes.toHex().toStdString();
}

TEST(UpdaterInstallation, FindsHowThisProgramWasInstalled) {
    QTemporaryDir dir;
    // Creates an empty file along with its folders and returns its canonical path. The file has to
    // exist first, because the canonical path of a missing file is empty. Resolving links keeps
    // the expected paths comparable when the temporary folder is itself reached through a link.
    const auto make = [&dir](const QString& name) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return QFileInfo(path).canonicalFilePath();
    };
    const QString appImage = make("Apps/Ombrix.AppImage");
    const QString mounted = make("mount/usr/bin/ombrix");
    // A root of dpkg's own: its database lists the files as they stand inside the root.
    const QString root = dir.filePath("root");
    const QString installed = make("root/usr/bin/ombrix");
    // The list names the program as `/usr/bin/ombrix`, while its path on disk starts with the
    // temporary root. The two match only when the root is taken into account.
    QFile list(make("root/var/lib/dpkg/info/ombrix.list"));
    list.open(QIODevice::WriteOnly);
    list.write("/.\n/usr\n/usr/bin\n/usr/bin/ombrix\n");
    // Writes are buffered, so the list must be closed before `detectInstallation` reads it.
    list.close();

    // `APPIMAGE` names the package file and `APPDIR` the folder it is mounted at. `mounted` lies
    // inside that folder and `installed` does not, which is what tells the first two rows apart.
    QProcessEnvironment fromAppImage;
    fromAppImage.insert("APPIMAGE", appImage);
    fromAppImage.insert("APPDIR", dir.filePath("mount"));

    // `path` is the package file for an AppImage and the executable itself for the other kinds.
    struct Row {
        const char* name;
        QProcessEnvironment environment;
        QString executable;
        Installation::Kind kind;
        QString path;
    };
    // `mounted` appears twice: with the variables it counts as an AppImage, without them it is
    // neither that nor listed by dpkg, and so ends as `Other`.
    const Row rows[] = {
        {"inside its AppImage", fromAppImage, mounted, Installation::Kind::AppImage, appImage},
        // Started by another AppImage, whose variables it inherited.
        {"installed, under another AppImage", fromAppImage, installed, Installation::Kind::Debian,
         installed},
        {"installed", {}, installed, Installation::Kind::Debian, installed},
        {"a build folder", {}, mounted, Installation::Kind::Other, mounted},
    };
    for (const Row& row : rows) {
        const Installation found =
            detectInstallation(row.environment, row.executable, "ombrix", root);
        EXPECT_EQ(found.kind, row.kind) << row.name;
        EXPECT_EQ(found.path, row.path) << row.name;
    }
    // The file is in the root's database, but under the package `ombrix`. Asking for another
    // package name must not find it.
    EXPECT_EQ(detectInstallation({}, installed, "other-package", root).kind,
              Installation::Kind::Other);
    // The system's database does not list a file of another root.
    EXPECT_EQ(detectInstallation({}, installed, "ombrix").kind, Installation::Kind::Other);
}
