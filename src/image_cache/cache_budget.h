#pragma once

#include <QString>

#include <optional>

// Marks a cached file as just used, for the order in which trim_cache_folder removes files.
std::optional<QString> mark_cache_file_used(const QString& path);

// Removes the least recently used files of `folder` until the rest take at most `budget` bytes.
// Gives the file system's first error text.
std::optional<QString> trim_cache_folder(const QString& folder, qint64 budget);
