#pragma once

#include <QString>

namespace framework::paths {

// Per-user folders of this application (freedesktop base directories under its identifier).
// Each is created on first use.
// The folder name inside the base directories; until it is set, the application's name. The
// builder sets the identifier, so the program's display name may differ from it.
void useAppFolder(const QString& name);
QString configDir();
QString dataDir();
QString cacheDir();
QString downloadDir();

// A store or database name from a page: a plain file name, nothing that leaves the folder.
bool isPlainFileName(const QString& name);

} // namespace framework::paths
