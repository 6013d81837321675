#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>

// The folder of one kind of cached image under `cacheRoot`, created with its parents.
Outcome<QString> cache_folder(const QString& cacheRoot, const QString& kind);

// The file of one URL text in `folder`: the SHA-256 of its UTF-8 bytes in lower-case hex.
QString cache_file_path(const QString& folder, const QString& urlText);

// Whether anything at all (a file, a folder, a dangling link) is at `path`.
bool cache_entry_exists(const QString& path);

Outcome<QByteArray> read_cache_file(const QString& path);

// Writes under a temporary name and renames, so no reader ever sees part of a file. Gives the
// file system's error text on failure.
std::optional<QString> write_cache_file(const QString& path, const QByteArray& bytes);

// "data:<type>;base64,<bytes>" with the type sniffed from the bytes.
QString image_data_url(const QByteArray& bytes);
