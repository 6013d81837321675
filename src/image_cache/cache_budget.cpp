#include "cache_budget.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<QString> failure(const std::error_code& error) {
    if (!error)
        return std::nullopt;
    return QString::fromStdString(error.message());
}

struct CachedFile {
    fs::path path;
    fs::file_time_type used;
    std::uintmax_t size = 0;
};

} // namespace

std::optional<QString> mark_cache_file_used(const QString& path) {
    std::error_code error;
    // The modification time: access times are often not kept (noatime, relatime).
    fs::last_write_time(QFile::encodeName(path).toStdString(), fs::file_time_type::clock::now(),
                        error);
    return failure(error);
}

std::optional<QString> trim_cache_folder(const QString& folder, qint64 budget) {
    std::error_code error;
    std::vector<CachedFile> files;
    std::uintmax_t total = 0;
    fs::directory_iterator it(QFile::encodeName(folder).toStdString(), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!fs::is_regular_file(it->symlink_status(error)))
            continue;
        CachedFile file{it->path(), it->last_write_time(error), it->file_size(error)};
        if (error)
            break;
        total += file.size;
        files.push_back(std::move(file));
    }
    if (error)
        return failure(error);
    std::sort(files.begin(), files.end(),
              [](const CachedFile& a, const CachedFile& b) { return a.used < b.used; });
    for (const CachedFile& file : files) {
        if (total <= std::uintmax_t(budget))
            break;
        fs::remove(file.path, error);
        if (error)
            return failure(error);
        total -= file.size;
    }
    return std::nullopt;
}
