#include "core/dialog_palette.h"
#include "core/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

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

// A backup as the import shows it: its size, type and date are each longer than the samples Qt
// sizes the columns for, so they came out cut ("297…tes", "JSO…ent").
TEST(DressedChooser, TakesThePaletteAndShowsEachDetailWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString backup = QDir(folder.path()).filePath(QStringLiteral("settings-backup.json"));
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(297, ' '));
    file.close();

    QFileDialog dialog(nullptr, QString(), folder.path());
    const QPalette dark = framework::dialogPalette(QStringLiteral("dark"));
    framework::dressChooser(dialog, dark);
    dialog.show();

    QTreeView* view = nullptr;
    QFileSystemModel* files = nullptr;
    QModelIndex entry;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        files = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
        entry = files ? files->index(backup) : QModelIndex();
        return entry.isValid() && files->size(entry) == 297;
    })) << "the backup listed";
    EXPECT_EQ(view->palette().color(QPalette::Base), dark.color(QPalette::Base));
    EXPECT_EQ(dialog.palette().color(QPalette::Window), dark.color(QPalette::Window));

    // An item view cuts a text narrower than its section less a margin on either side.
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int column = 1; column < files->columnCount(); ++column) {
        const QString text = files->index(backup, column).data().toString();
        ASSERT_FALSE(text.isEmpty()) << column;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return view->header()->sectionSize(column) >=
                   view->fontMetrics().horizontalAdvance(text) + margins;
        })) << text.toStdString()
            << " in " << view->header()->sectionSize(column) << " px";
    }
    // Without a sideways scroll.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return view->header()->length() <= view->viewport()->width();
    })) << view->header()->length()
        << " px of columns in " << view->viewport()->width();
}

} // namespace
