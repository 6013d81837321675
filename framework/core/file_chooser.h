#pragma once

#include <QStringList>
#include <QWebEnginePage>

class QFileDialog;
class QPalette;
class QWidget;

namespace framework {

// The folder a page's file chooser opens in: the user's Downloads folder, else the home folder
// (never the program's working folder, which means nothing to the user).
QString fileChooserFolder();

// Name filters for the chooser from an input's accepted types ("application/json", ".json").
QStringList fileChooserFilters(const QStringList& acceptedTypes);

// Dresses Qt's own chooser for the page that opened it: the page's dialog palette, and detail
// columns widened to their texts each time a folder's entries are in (Qt sizes them for short
// samples such as "128.88 GB", which cuts longer sizes, types and dates). A chooser that the
// platform draws itself keeps the platform's look.
void dressChooser(QFileDialog& dialog, const QPalette& palette);

// The engine's file chooser, opened in `fileChooserFolder` and dressed with `palette`; the chosen
// files, or none.
QStringList chooseFilesFor(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                           const QStringList& acceptedTypes, const QPalette& palette);

} // namespace framework
