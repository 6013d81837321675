#pragma once

// A Downloads folder in a temporary home, named by the freedesktop user-dirs file that
// QStandardPaths reads, for as long as the object lives.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testdirs {

class TempDownloads {
public:
    TempDownloads()
        : folder(home.filePath("Downloads")) {
        QDir().mkpath(folder);
        QDir().mkpath(home.filePath("config"));
        QFile dirs(home.filePath("config/user-dirs.dirs"));
        ready = dirs.open(QIODevice::WriteOnly) &&
                dirs.write("XDG_DOWNLOAD_DIR=\"" + folder.toUtf8() + "\"\n") > 0;
        dirs.close();
        ready = ready && QDir(folder).exists();
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    }
    ~TempDownloads() { qunsetenv("XDG_CONFIG_HOME"); }
    TempDownloads(const TempDownloads&) = delete;
    TempDownloads& operator=(const TempDownloads&) = delete;

    QTemporaryDir home;
    const QString folder;
    bool ready = false;
};

} // namespace testdirs
