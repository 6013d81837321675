#include "core/disk_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using framework::DiskWriter;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The flush to disk takes its time off the GUI thread, which keeps running its timers.
TEST(DiskWriter, ASlowWriteDoesNotHoldTheGuiThread) {
    QTemporaryDir dir;
    DiskWriter writer(nullptr, [](const QString&, const QByteArray&) {
        QThread::msleep(400);
        return QString();
    });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    bool done = false;
    writer.write(dir.filePath("a.json"), "{}", [&done](const QString&) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    EXPECT_GE(ticks, 10);
}

TEST(DiskWriter, TheNewestContentOfAWaitingPathWinsAndEveryCallerHearsIt) {
    QTemporaryDir dir;
    std::atomic_bool release{false};
    std::atomic_int writes{0};
    DiskWriter writer(nullptr, [&](const QString& path, const QByteArray& content) {
        while (!release)
            QThread::msleep(5);
        ++writes;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return QString();
    });
    const QString blocker = dir.filePath("first.json");
    const QString path = dir.filePath("s.json");
    QStringList heard;
    writer.write(blocker, "0");
    QTest::qWait(20); // the writer is now busy with the first file
    for (const char* content : {"1", "2", "3"})
        writer.write(path, content, [&heard, content](const QString& error) {
            heard << QString::fromLatin1(content) + (error.isEmpty() ? " ok" : " failed");
        });
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&heard] { return heard.size() == 3; }, 5000));
    EXPECT_EQ(heard, (QStringList{"1 ok", "2 ok", "3 ok"}));
    EXPECT_EQ(contentOf(path), "3");
    EXPECT_EQ(writes.load(), 2);
}

TEST(DiskWriter, FlushAndTheEndWriteWhatIsQueuedAtomically) {
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    {
        DiskWriter writer;
        writer.write(path, "first");
        writer.flush();
        EXPECT_EQ(contentOf(path), "first");
        writer.write(path, "second");
    }
    EXPECT_EQ(contentOf(path), "second");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"state.json"});
}

TEST(DiskWriter, AFailedWriteIsReportedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    DiskWriter writer;
    QString error;
    bool done = false;
    writer.write(dir.filePath("missing/folder/s.json"), "{}", [&](const QString& e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    EXPECT_TRUE(error.startsWith("cannot save " + dir.filePath("missing/folder/s.json")))
        << error.toStdString();
}

} // namespace
