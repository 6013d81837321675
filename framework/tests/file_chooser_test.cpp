#include "core/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The Downloads folder comes from the user's folder settings under XDG_CONFIG_HOME.
class FileChooserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", saved); }

    void downloadsAt(const QString& folder) {
        QFile file(QDir(config.path()).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("XDG_DOWNLOAD_DIR=\"" + folder.toUtf8() + "\"\n");
    }

    QTemporaryDir config;
    QTemporaryDir home;
    QByteArray saved;
};

TEST_F(FileChooserFolder, OpensInDownloadsElseHome) {
    const QString downloads = QDir(home.path()).filePath(QStringLiteral("Downloads here"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    downloadsAt(downloads);
    EXPECT_EQ(framework::fileChooserFolder(), downloads);
    EXPECT_NE(framework::fileChooserFolder(), QDir::currentPath());

    downloadsAt(QDir(home.path()).filePath(QStringLiteral("gone")));
    EXPECT_EQ(framework::fileChooserFolder(), QDir::homePath());
}

TEST(FileChooserFilters, TakeTheAcceptedTypesAndAlwaysOfferAllFiles) {
    struct Row {
        QStringList accepted;
        QStringList filters;
    };
    for (const Row& row :
         {Row{{"application/json", ".json"}, {"Accepted files (*.json)", "All files (*)"}},
          Row{{".txt", "no/such-type"}, {"Accepted files (*.txt)", "All files (*)"}},
          Row{{}, {"All files (*)"}}}) {
        EXPECT_EQ(framework::fileChooserFilters(row.accepted), row.filters)
            << row.accepted.join(',').toStdString();
    }
}

} // namespace
