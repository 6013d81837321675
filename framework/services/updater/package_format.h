#pragma once

#include <QByteArray>

#include <optional>

namespace framework::updater {

enum class PackageFormat { AppImage, Debian };

// By the magic bytes: an AppImage is an ELF file with "AI\x02" at offset 8, a Debian package an
// ar archive whose first member is "debian-binary".
std::optional<PackageFormat> detectPackageFormat(const QByteArray& bytes);

} // namespace framework::updater
