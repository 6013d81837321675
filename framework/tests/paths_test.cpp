#include "core/builder.h"
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The program may show another name than its identifier: its files stay under the identifier.
TEST(AppFolders, FollowTheIdentifierTheBuilderIsGiven) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QDir root(base.path());
    const QByteArray variables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(variables[i]);
        qputenv(variables[i], root.filePath(QString::fromLatin1(variables[i])).toUtf8());
    }

    framework::AppContext context;
    context.config.identifier = QStringLiteral("net.example.sample");
    context.config.productName = QStringLiteral("Sample");
    framework::Builder builder;
    QString error;
    const auto app = builder.build(std::move(context), &error);
    ASSERT_TRUE(app) << error.toStdString();
    EXPECT_NE(QCoreApplication::applicationName(), "net.example.sample");

    EXPECT_EQ(framework::paths::configDir(), root.filePath("XDG_CONFIG_HOME/net.example.sample"));
    EXPECT_EQ(framework::paths::dataDir(), root.filePath("XDG_DATA_HOME/net.example.sample"));
    EXPECT_EQ(framework::paths::cacheDir(), root.filePath("XDG_CACHE_HOME/net.example.sample"));
    EXPECT_TRUE(QDir(framework::paths::configDir()).exists());

    framework::paths::useAppFolder(QCoreApplication::applicationName());
    for (int i = 0; i < 3; ++i)
        qputenv(variables[i], saved[i]);
}

} // namespace
