#include "file_chooser.h"

#include "paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace framework {

QString fileChooserFolder() {
    const QString downloads = paths::downloadDir();
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

QStringList fileChooserFilters(const QStringList& acceptedTypes) {
    QStringList patterns;
    const QMimeDatabase mimes;
    for (const QString& type : acceptedTypes) {
        if (type.startsWith(QLatin1Char('.')))
            patterns << QLatin1Char('*') + type;
        else if (const QMimeType mime = mimes.mimeTypeForName(type); mime.isValid())
            patterns << mime.globPatterns();
    }
    patterns.removeDuplicates();
    QStringList filters;
    if (!patterns.isEmpty())
        filters << QStringLiteral("Accepted files (%1)").arg(patterns.join(QLatin1Char(' ')));
    filters << QStringLiteral("All files (*)");
    return filters;
}

namespace {
// Widens, never narrows: a width the user chose and Qt kept stays when it is enough.
void fitDetailColumns(QTreeView& view) {
    QHeaderView& header = *view.header();
    const QAbstractItemView& items = view;
    for (int column = 1; column < header.count(); ++column) {
        const int needed =
            std::max(items.sizeHintForColumn(column), header.sectionSizeHint(column));
        if (header.sectionSize(column) < needed)
            header.resizeSection(column, needed);
    }
}

// Columns wider than the list would need a sideways scroll: the chooser grows instead, as far
// as its screen allows.
void growToShowColumns(QFileDialog& dialog, const QTreeView& view) {
    const int hidden = view.header()->length() - view.viewport()->width();
    if (hidden <= 0)
        return;
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() : dialog.width() + hidden;
    dialog.resize(std::min(dialog.width() + hidden, room), dialog.height());
}

void fitChooser(QFileDialog& dialog, QTreeView& view) {
    fitDetailColumns(view);
    growToShowColumns(dialog, view);
}

// Qt makes the chooser's widgets when it is shown, so they are looked for once it runs.
void fitOnceShown(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr)
        return; // the platform's own chooser
    fitChooser(dialog, *view);
    if (auto* files = qobject_cast<QFileSystemModel*>(view->model()))
        QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                         [&dialog, view] { fitChooser(dialog, *view); });
}
} // namespace

void dressChooser(QFileDialog& dialog, const QPalette& palette) {
    dialog.setPalette(palette);
    QTimer::singleShot(0, &dialog, [&dialog] { fitOnceShown(dialog); });
}

QStringList chooseFilesFor(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                           const QStringList& acceptedTypes, const QPalette& palette) {
    const QString filter = fileChooserFilters(acceptedTypes).join(QStringLiteral(";;"));
    QFileDialog dialog(parent, QString(), fileChooserFolder(), filter);
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case QWebEnginePage::FileSelectUploadFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    case QWebEnginePage::FileSelectSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case QWebEnginePage::FileSelectOpen:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    }
    dressChooser(dialog, palette);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace framework
