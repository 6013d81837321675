#include "core/builder.h"
#include "services/single_instance/single_instance_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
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

std::unique_ptr<Application> firstInstance(const QString& identifier,
                                           QList<SecondStartSeen>* seen) {
    AppContext context;
    context.config.identifier = identifier;
    QString error;
    auto app =
        Builder()
            .plugin(std::make_unique<SingleInstanceService>(
                [seen](ServiceContext&, const QStringList& args, const QString& cwd) {
                    *seen << SecondStartSeen{args, cwd, QThread::currentThread() == qApp->thread()};
                }))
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

} // namespace
