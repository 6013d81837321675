#pragma once

#include <QString>

namespace framework::paths {

// Per-user folders of this application (freedesktop base directories under its identifier).
// Each is created on first use.
QString configDir();
QString dataDir();
QString cacheDir();
QString downloadDir();

// A store or database name from a page: a plain file name, nothing that leaves the folder.
bool isPlainFileName(const QString& name);

} // namespace framework::paths
