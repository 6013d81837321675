#include "core/builder.h"
#include "services/single_instance/private_folder.h"
#include "services/single_instance/single_instance_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace framework;

namespace {

// The probe exits with this code when no instance answered and it became the first one.
constexpr int kBecameFirst = 3;

QString uniqueIdentifier() {
    static int n = 0;
    return QStringLiteral("test.single-instance.%1.%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++n);
}

struct SecondStartSeen {
    QStringList args;
    QString cwd;
    bool onGuiThread = false;
};

// Stands in for a peer that runs as another user.
bool anotherUser(qintptr) {
    return false;
}

std::unique_ptr<Application> firstInstance(const QString& identifier, QList<SecondStartSeen>* seen,
                                           PeerCheck peerCheck = peerIsThisUser) {
    AppContext context;
    context.config.identifier = identifier;
    QString error;
    auto app =
        Builder()
            .plugin(std::make_unique<SingleInstanceService>(
                [seen](ServiceContext&, const QStringList& args, const QString& cwd) {
                    *seen << SecondStartSeen{args, cwd, QThread::currentThread() == qApp->thread()};
                },
                std::move(peerCheck)))
            .build(std::move(context), &error);
    EXPECT_TRUE(app) << error.toStdString();
    return app;
}

// Runs the probe as a later start of `identifier` and returns its exit code, -1 on a crash
// or time-out. The event loop keeps running meanwhile, so a first instance here can answer.
int runProbe(const QString& identifier, const QStringList& extra = {},
             const QString& cwd = QDir::tempPath()) {
    QProcess probe;
    probe.setProgram(QStringLiteral(SECOND_START_PROBE));
    probe.setArguments(QStringList{identifier} + extra);
    probe.setWorkingDirectory(cwd);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&probe, &QProcess::finished);
    probe.start();
    if (!finished.wait(20000) || probe.exitStatus() != QProcess::NormalExit)
        return -1;
    return probe.exitCode();
}

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheFirstAndExitsWithZero) {
    const QString identifier = uniqueIdentifier();
    QList<SecondStartSeen> seen;
    const auto app = firstInstance(identifier, &seen);
    QTemporaryDir cwd;
    ASSERT_TRUE(cwd.isValid());

    EXPECT_EQ(runProbe(identifier, {"--flag", "two words", "ünïcode"}, cwd.path()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].args,
              (QStringList{SECOND_START_PROBE, identifier, "--flag", "two words", "ünïcode"}));
    EXPECT_EQ(QFileInfo(seen[0].cwd).canonicalFilePath(),
              QFileInfo(cwd.path()).canonicalFilePath());
    EXPECT_TRUE(seen[0].onGuiThread);

    // The first instance keeps listening for every later start.
    EXPECT_EQ(runProbe(identifier), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
}

TEST(SingleInstance, WithNoInstanceRunningAStartBecomesTheFirst) {
    EXPECT_EQ(runProbe(uniqueIdentifier()), kBecameFirst);
}

TEST(SingleInstance, ASocketLeftByACrashedInstanceDoesNotBlockAStart) {
    const QString identifier = uniqueIdentifier();
    const QByteArray path = QDir(QDir::tempPath())
                                .filePath(SingleInstanceService::serverName(identifier))
                                .toLocal8Bit();
    // A bound socket whose process is gone: the file stays, nobody accepts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(path)));

    EXPECT_EQ(runProbe(identifier), kBecameFirst);
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(path)));
}

TEST(SingleInstance, AMalformedMessageIsRefusedWithoutCallingBack) {
    const QString identifier = uniqueIdentifier();
    QList<SecondStartSeen> seen;
    const auto app = firstInstance(identifier, &seen);

    QLocalSocket peer;
    peer.connectToServer(SingleInstanceService::serverName(identifier));
    ASSERT_TRUE(peer.waitForConnected(2000));
    peer.write("{\"args\": \"not a list\", \"cwd\": \"/\"}\n");
    QSignalSpy gone(&peer, &QLocalSocket::disconnected);
    EXPECT_TRUE(gone.wait(5000));
    EXPECT_EQ(peer.readAll(), QByteArray());
    EXPECT_TRUE(seen.isEmpty());
}

TEST(SingleInstance, AListenerOfAnotherUserGetsNoArgumentsAndTheStartIsTheFirst) {
    const QString identifier = uniqueIdentifier();
    const QString name = SingleInstanceService::serverName(identifier);
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(name)) << foreign.errorString().toStdString();

    QList<SecondStartSeen> seen;
    const auto app = firstInstance(identifier, &seen, anotherUser);
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->exitBeforeStart());
    ASSERT_TRUE(foreign.waitForNewConnection(5000));
    QLocalSocket* const contact = foreign.nextPendingConnection();
    ASSERT_TRUE(contact);
    QByteArray received;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += contact->readAll();
            return contact->state() == QLocalSocket::UnconnectedState;
        },
        5000));
    EXPECT_EQ(received + contact->readAll(), QByteArray());

    // It listens in the foreign listener's place.
    QLocalSocket later;
    later.connectToServer(name);
    EXPECT_TRUE(later.waitForConnected(2000));
}

TEST(SingleInstance, AStartOfAnotherUserIsNotHeard) {
    const QString identifier = uniqueIdentifier();
    QList<SecondStartSeen> seen;
    const auto app = firstInstance(identifier, &seen, anotherUser);
    EXPECT_EQ(runProbe(identifier, {"--secret"}), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QString folderWithMode(const QTemporaryDir& dir, const char* name, mode_t mode) {
    const QString path = dir.filePath(QLatin1String(name));
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

} // namespace

TEST(SingleInstanceFolder, UsesTheRuntimeFolderOnlyWhenItIsThisUsersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fallback = dir.filePath("cache/instance");
    struct Row {
        const char* name;
        QString runtime;
        bool runtimeChosen;
    };
    const Row rows[] = {
        {"no runtime folder", "", false},
        {"a runtime folder that does not exist", dir.filePath("gone"), false},
        {"a runtime folder others can read", folderWithMode(dir, "open", 0755), false},
        {"a runtime folder of this user's alone", folderWithMode(dir, "own", 0700), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(privateSocketFolder(row.runtime, fallback),
                  row.runtimeChosen ? row.runtime : fallback)
            << row.name;
        if (!row.runtimeChosen)
            EXPECT_EQ(modeOf(fallback), 0700u) << row.name;
    }

    // A fallback made open by someone's umask or hand is made private again.
    ::chmod(QFile::encodeName(fallback).constData(), 0755);
    EXPECT_EQ(privateSocketFolder({}, fallback), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);

    // Another user's folder is neither used nor changed (only root can give one away).
    const QString foreign = folderWithMode(dir, "foreign", 0700);
    if (::chown(QFile::encodeName(foreign).constData(), ::getuid() + 1, -1) != 0)
        GTEST_SKIP() << "cannot give a folder to another user";
    EXPECT_EQ(privateSocketFolder(foreign, fallback), fallback);
    EXPECT_EQ(privateSocketFolder({}, foreign), QString());
    EXPECT_EQ(modeOf(foreign), 0700u);
}
