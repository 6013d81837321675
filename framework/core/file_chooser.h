#pragma once

#include <QStringList>
#include <QWebEnginePage>

class QWidget;

namespace framework {

// The folder a page's file chooser opens in: the user's Downloads folder, else the home folder
// (never the program's working folder, which means nothing to the user).
QString fileChooserFolder();

// Name filters for the chooser from an input's accepted types ("application/json", ".json").
QStringList fileChooserFilters(const QStringList& acceptedTypes);

// The engine's file chooser, opened in `fileChooserFolder`; the chosen files, or none.
QStringList chooseFilesFor(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                           const QStringList& acceptedTypes);

} // namespace framework
