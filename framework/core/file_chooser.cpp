#include "file_chooser.h"

#include "paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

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

QStringList chooseFilesFor(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                           const QStringList& acceptedTypes) {
    const QString filter = fileChooserFilters(acceptedTypes).join(QStringLiteral(";;"));
    const QString folder = fileChooserFolder();
    QString one;
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
    case QWebEnginePage::FileSelectUploadFolder:
        one = QFileDialog::getExistingDirectory(parent, QString(), folder);
        break;
    case QWebEnginePage::FileSelectSave:
        one = QFileDialog::getSaveFileName(parent, QString(), folder, filter);
        break;
    case QWebEnginePage::FileSelectOpen:
        one = QFileDialog::getOpenFileName(parent, QString(), folder, filter);
        break;
    }
    return one.isEmpty() ? QStringList() : QStringList{one};
}

} // namespace framework
