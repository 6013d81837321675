#include "updater_fixture.h"

#include "services/updater/relauncher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace framework::updater;
using namespace updatertest;

TEST_F(UpdaterTest, OffersANewerReleaseFromAServerItsAuthorityVouchesFor) {
    serveSigned(appImageBytes("new"));
    Updater updater(options());
    const auto offer = check(updater);
    ASSERT_TRUE(offer.ok()) << offer.error().toStdString();
    ASSERT_TRUE(offer.value());
    EXPECT_EQ(offer.value()->release.version, "0.3.23");
    EXPECT_EQ(offer.value()->release.notes, QString("Better"));
    EXPECT_EQ(offer.value()->release.url, QUrl(peer->origin() + "/package"));

    peer->answers["/latest.json"] = httpResponse(200, "OK", R"({"version": "0.3.22"})");
    const auto upToDate = check(updater);
    ASSERT_TRUE(upToDate.ok()) << upToDate.error().toStdString();
    EXPECT_FALSE(upToDate.value());
}

TEST_F(UpdaterTest, WithoutTheTestAuthorityTheCheckFails) {
    serveSigned(appImageBytes("new"));
    UpdaterOptions systemTrust = options();
    systemTrust.tls = QSslConfiguration::defaultConfiguration();
    Updater updater(systemTrust);
    const auto offer = check(updater);
    ASSERT_FALSE(offer.ok());
    EXPECT_TRUE(offer.error().startsWith("error sending request: SSL handshake failed"))
        << offer.error().toStdString();
    EXPECT_TRUE(peer->heads.isEmpty());
}

// A build's manifest that names its own authority trusts it alone; one that names none, or names
// something that is no certificate, does not trust the test server.
TEST_F(UpdaterTest, TheManifestsAuthoritiesReplaceTheSystemsTrust) {
    serveSigned(appImageBytes("new"));
    const QString testCa = QString::fromLatin1(authority.certificate.toDer().toBase64());
    struct Case {
        const char* name;
        QJsonArray authorities;
        bool trusted;
    };
    for (const Case& c :
         {Case{"the test authority", {testCa}, true}, Case{"no authority", {}, false},
          Case{"no certificate", {QStringLiteral("bm90IGEgY2VydA==")}, false}}) {
        const QJsonObject settings{{"endpoints", QJsonArray{peer->origin() + "/latest.json"}},
                                   {"pubkey", keys.publicKeyBase64()},
                                   {"certificateAuthorities", c.authorities}};
        Updater updater(updaterOptions(settings, "Sample", "0.3.22", "ombrix"));
        const auto offer = check(updater);
        EXPECT_EQ(offer.ok(), c.trusted) << c.name << ": " << offer.error().toStdString();
    }
}

TEST_F(UpdaterTest, AnEndpointThatIsNotHttpsSendsNoRequest) {
    loopback::HttpPeer plain;
    plain.answers["/latest.json"] = httpResponse(200, "OK", R"({"version": "9.0.0"})");
    serveSigned(appImageBytes("new"));
    for (const QStringList& endpoints :
         {QStringList{plain.origin() + "/latest.json"},
          QStringList{peer->origin() + "/latest.json", plain.origin() + "/latest.json"},
          QStringList{"ftp://127.0.0.1/latest.json"}}) {
        UpdaterOptions insecure = options();
        insecure.endpoints = endpoints;
        Updater updater(insecure);
        const auto offer = check(updater);
        ASSERT_FALSE(offer.ok());
        EXPECT_EQ(offer.error(),
                  "The configured updater endpoint must use a secure protocol like `https`.");
    }
    EXPECT_TRUE(plain.heads.isEmpty());
    EXPECT_TRUE(peer->heads.isEmpty());
}

TEST_F(UpdaterTest, EndpointsWithoutAManifestGiveTheNoReleaseText) {
    for (const QByteArray& answer :
         {httpResponse(404, "Not Found", "{}"), httpResponse(500, "Internal Server Error", "{}"),
          httpResponse(200, "OK", "<html>moved</html>"), httpResponse(200, "OK", "[]")}) {
        peer->answers["/latest.json"] = answer;
        Updater updater(options());
        const auto offer = check(updater);
        ASSERT_FALSE(offer.ok()) << answer.toStdString();
        EXPECT_EQ(offer.error(), "Could not fetch a valid release JSON from the remote");
    }
    // The next endpoint is asked when one gives no manifest.
    serveSigned(appImageBytes("new"));
    peer->answers["/gone.json"] = httpResponse(404, "Not Found", "");
    UpdaterOptions two = options();
    two.endpoints.prepend(peer->origin() + "/gone.json");
    Updater updater(two);
    const auto offer = check(updater);
    ASSERT_TRUE(offer.ok()) << offer.error().toStdString();
    EXPECT_TRUE(offer.value());
}

TEST_F(UpdaterTest, ARedirectToPlainHttpIsNotFollowed) {
    loopback::HttpPeer plain;
    plain.answers["/latest.json"] = httpResponse(200, "OK", R"({"version": "9.0.0"})");
    peer->answers["/latest.json"] = httpResponse(
        302, "Found", "", "Location: " + plain.origin().toLatin1() + "/latest.json\r\n");
    Updater updater(options());
    const auto offer = check(updater);
    ASSERT_FALSE(offer.ok());
    EXPECT_TRUE(offer.error().startsWith("error sending request:")) << offer.error().toStdString();
    EXPECT_TRUE(plain.heads.isEmpty());
}

TEST_F(UpdaterTest, AManifestOverTheCapOrTooSlowFails) {
    const QByteArray big = R"({"version": "0.3.23", "notes": ")" + QByteArray(200, 'n') + "\"}";
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               QByteArray::number(big.size(), 16) + "\r\n" + big + "\r\n0\r\n\r\n";
    UpdaterOptions capped = options();
    capped.manifestLimits = {64, std::chrono::seconds(10), std::chrono::seconds(10)};
    for (const QByteArray& answer : {httpResponse(200, "OK", big), chunked}) {
        peer->answers["/latest.json"] = answer;
        Updater updater(capped);
        const auto offer = check(updater);
        ASSERT_FALSE(offer.ok());
        EXPECT_EQ(offer.error(), "the answer is larger than 64 bytes");
    }

    peer->answers.remove("/latest.json"); // stalls
    UpdaterOptions impatient = options();
    impatient.manifestLimits = {1 << 20, std::chrono::milliseconds(300), std::chrono::seconds(10)};
    Updater updater(impatient);
    const auto offer = check(updater);
    ASSERT_FALSE(offer.ok());
    EXPECT_EQ(offer.error(), "no data for 0.3 s");
}

TEST_F(UpdaterTest, ReplacesTheAppImageWithExactlyTheVerifiedBytes) {
    const QByteArray package = appImageBytes(QByteArray(300000, 'n'));
    serveSigned(package);
    Updater updater(options());
    EXPECT_FALSE(updater.updateInstalled());
    const auto installed = checkAndInstall(updater);
    ASSERT_TRUE(installed.ok()) << installed.error().toStdString();
    EXPECT_EQ(contents(appImage), package);
    struct stat mode {};
    ASSERT_EQ(::stat(QFile::encodeName(appImage).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0755u);
    EXPECT_EQ(files(), untouched);
    EXPECT_TRUE(updater.updateInstalled());

    const auto offer = check(updater);
    ASSERT_TRUE(offer.ok() && offer.value());
    InstallAnswer again;
    updater.install(offer.value()->rid, again.callback());
    EXPECT_EQ(again.wait().error(),
              "An update is already installed; it starts when this program ends.");
}

TEST_F(UpdaterTest, AnUpdateThatFailsLeavesNoFile) {
    const QByteArray package = appImageBytes(QByteArray(5000, 'n'));
    const QByteArray signature = signRelease(package);
    QList<QByteArray> lines = signature.split('\n');
    const auto withLine = [&lines](int index, const QByteArray& line) {
        QList<QByteArray> changed = lines;
        changed[index] = line;
        return QString::fromLatin1(changed.join('\n').toBase64());
    };
    QByteArray otherAlgorithm = QByteArray::fromBase64(lines[1]);
    otherAlgorithm.replace(0, 2, "XX");
    minisigntool::KeyPair otherKeys;
    ASSERT_TRUE(otherKeys.error.isEmpty());
    QByteArray tampered = package;
    tampered[2000] = 'x';
    const auto base64 = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64());
    };
    const QByteArray notAPackage = "#!/bin/sh\necho hello\n";

    struct Row {
        const char* name;
        QByteArray served;
        QString signature;
        QString error;
    };
    const Row rows[] = {
        {"a tampered byte", tampered, base64(signature), "The signature verification failed"},
        {"a tampered trusted comment", package, withLine(2, "trusted comment: timestamp:9"),
         "The trusted comment of the signature failed verification"},
        {"another key", package, base64(otherKeys.sign(package)),
         "The signature was created with a different key than the one provided"},
        {"bad Base64", package, "@@not base64@@",
         "The update signature cannot be decoded: it must be valid Base64 and hold the contents "
         "of the release's minisign signature file"},
        {"a short signature", package,
         withLine(1, QByteArray::fromBase64(lines[1]).left(70).toBase64()),
         "Invalid encoding in minisign data"},
        {"an unknown algorithm", package, withLine(1, otherAlgorithm.toBase64()),
         "Unexpected signature algorithm"},
        {"a signed file that is no package", notAPackage, base64(signRelease(notAPackage)),
         "invalid updater binary format"},
        {"a Debian package for an AppImage", kDebian, base64(signRelease(kDebian)),
         "The update is a Debian package, which cannot replace an AppImage."},
    };
    for (const Row& row : rows)
        expectRefused(row.served, row.signature, row.error, row.name);

    serveSigned(package);
    peer->answers["/package"] = httpResponse(404, "Not Found", "");
    Updater missing(options());
    EXPECT_EQ(checkAndInstall(missing).error(), "the update download answered HTTP 404");

    peer->answers["/package"] = httpResponse(200, "OK", package);
    UpdaterOptions capped = options();
    capped.packageLimits = {1000, std::chrono::seconds(10), std::chrono::seconds(10)};
    Updater tooBig(capped);
    EXPECT_EQ(checkAndInstall(tooBig).error(), "the answer is larger than 1000 bytes");
    EXPECT_EQ(contents(appImage), kOldImage);
    EXPECT_EQ(files(), untouched);
}

TEST_F(UpdaterTest, ASecondInstallWhileOneRunsIsRefused) {
    serveSigned(appImageBytes("new"));
    peer->answers.remove("/package"); // the download stalls
    Updater updater(options());
    const auto offer = check(updater);
    ASSERT_TRUE(offer.ok() && offer.value());
    InstallAnswer first;
    InstallAnswer second;
    updater.install(offer.value()->rid, first.callback());
    updater.install(offer.value()->rid, second.callback());
    EXPECT_EQ(second.wait().error(), "An update is already being installed.");
    EXPECT_FALSE(first.answered());
}

TEST_F(UpdaterTest, OnlyAnOfferedReleaseAndAnInstallationThatCanUpdateItselfInstall) {
    serveSigned(appImageBytes("new"));
    Updater updater(options());
    InstallAnswer unknown;
    updater.install(7, unknown.callback());
    EXPECT_EQ(unknown.wait().error(), "update 7 is not on offer; check for updates again");

    UpdaterOptions elsewhere = options();
    elsewhere.installation = {Installation::Kind::Other, dir.filePath("build/ombrix")};
    elsewhere.platformKeys = platformKeys(Installation::Kind::Other);
    Updater other(elsewhere);
    EXPECT_EQ(checkAndInstall(other).error(),
              "This installation cannot update itself: it runs neither from an AppImage nor from "
              "an installed Debian package.");
    for (const QByteArray& head : peer->heads)
        EXPECT_FALSE(head.startsWith("GET /package")) << "nothing was downloaded";
}

TEST_F(UpdaterTest, InstallsADebianPackageWithPkexecAndDpkgFromAPrivateFolder) {
    // Stands in for pkexec: notes its arguments, keeps a copy of the package, exits as told.
    const QString fake = dir.filePath("bin/pkexec");
    writeFile(fake,
              "#!/bin/sh\nhere=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$here/args\"\n"
              "for package; do :; done\ncp \"$package\" \"$here/got.deb\"\n"
              "stat -c %a \"$(dirname \"$package\")\" > \"$here/mode\"\n"
              "echo 'dpkg: error: broken package' >&2\nexit $(cat \"$here/exit-code\")\n",
              kExecutable);
    const QString dpkg = dir.filePath("bin/dpkg");
    serve(kDebian,
          QString::fromLatin1(
              signRelease(kDebian, "product:Sample version:0.3.23 platform:linux-x86_64-deb")
                  .toBase64()),
          "linux-x86_64-deb");

    struct Row {
        QByteArray exitCode;
        QString error; // empty: installed
        QString root;  // empty: the system's own
    };
    const Row rows[] = {
        {"0", "", ""},
        {"126", "The update was not installed: the authentication was dismissed.", ""},
        {"127", "The update was not installed: installing packages was not authorised.", ""},
        {"1", "dpkg could not install the update (exit code 1): dpkg: error: broken package", ""},
        // A root of its own holds none of the program's dependencies: dpkg is told not to look.
        {"0", "", dir.filePath("root")},
    };
    for (const Row& row : rows) {
        writeFile(dir.filePath("bin/exit-code"), row.exitCode);
        UpdaterOptions debian = options();
        const QString prefix = row.root.isEmpty() ? dir.path() : row.root;
        debian.installation = {Installation::Kind::Debian, prefix + "/usr/bin/ombrix"};
        debian.platformKeys = platformKeys(Installation::Kind::Debian);
        debian.tools.pkexec = fake;
        debian.tools.dpkg = dpkg;
        debian.tools.dpkgRoot = row.root;
        Updater updater(debian);
        const auto installed = checkAndInstall(updater);
        EXPECT_EQ(installed.ok() ? QString() : installed.error(), row.error) << row.exitCode.data();
        EXPECT_EQ(updater.updateInstalled(), row.error.isEmpty());

        const QStringList args =
            QString::fromUtf8(contents(dir.filePath("bin/args"))).split('\n', Qt::SkipEmptyParts);
        QStringList expected{dpkg};
        if (!row.root.isEmpty())
            expected << "--root=" + row.root << "--force-depends";
        expected << "-i";
        ASSERT_EQ(args.size(), expected.size() + 1);
        EXPECT_EQ(args.mid(0, expected.size()), expected);
        EXPECT_TRUE(args.last().startsWith(tempRoot + "/update-")) << args.last().toStdString();
        EXPECT_EQ(contents(dir.filePath("bin/got.deb")), kDebian);
        EXPECT_EQ(contents(dir.filePath("bin/mode")), "700\n");
        EXPECT_TRUE(QDir(tempRoot).isEmpty()) << "the private folder goes with the install";
    }

    UpdaterOptions noPkexec = options();
    noPkexec.installation = {Installation::Kind::Debian, dir.filePath("usr/bin/ombrix")};
    noPkexec.platformKeys = platformKeys(Installation::Kind::Debian);
    noPkexec.tools.pkexec = "no-such-pkexec-for-the-updater-test";
    Updater updater(noPkexec);
    EXPECT_EQ(checkAndInstall(updater).error(),
              "cannot install a Debian package: no-such-pkexec-for-the-updater-test or dpkg is "
              "missing");
    EXPECT_TRUE(QDir(tempRoot).isEmpty());
}

TEST(UpdaterRelaunch, StartsTheNewVersionOnlyOnceThisProcessHasEnded) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("started");
    const QString program = dir.filePath("new version");
    writeFile(program, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n", kExecutable);
    QProcess running; // stands in for this process
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());

    const auto started = startAfterExit(program, running.processId());
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    QTest::qWait(500);
    EXPECT_FALSE(QFile::exists(marker)) << "started while the old one still ran";
    running.kill();
    running.waitForFinished();
    EXPECT_TRUE(QTest::qWaitFor([&marker] { return QFile::exists(marker); }, 10000));
}

// A file this process holds open without close-on-exec does not live on in the new version.
TEST(UpdaterRelaunch, TheNewVersionInheritsNoOpenFileButTheStandardThree) {
    QTemporaryDir dir;
    const QString listing = dir.filePath("fds");
    const QString program = dir.filePath("new version");
    writeFile(program,
              "#!/bin/sh\nls /proc/$$/fd > \"$(dirname \"$0\")/fds.part\"\n"
              "mv \"$(dirname \"$0\")/fds.part\" \"$(dirname \"$0\")/fds\"\n",
              kExecutable);
    const int held = ::open(dir.filePath("held").toLocal8Bit().constData(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    const auto started = startAfterExit(program, 0x7fffffff); // no such process: starts at once
    ::close(held);
    ASSERT_TRUE(started.ok()) << started.error().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&listing] { return QFile::exists(listing); }, 10000));
    const QStringList fds =
        QString::fromUtf8(loopback::readAll(listing)).split('\n', Qt::SkipEmptyParts);
    // The shell's own descriptor that `ls` lists through may be there too, never the held one.
    EXPECT_FALSE(fds.contains(QString::number(held))) << fds.join(' ').toStdString();
}
