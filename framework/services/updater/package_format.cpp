#include "package_format.h"

namespace framework::updater {

std::optional<PackageFormat> detectPackageFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x7f"
                         "ELF") &&
        bytes.mid(8, 3) == QByteArray("AI\x02", 3))
        return PackageFormat::AppImage;
    if (bytes.startsWith("!<arch>\ndebian-binary"))
        return PackageFormat::Debian;
    return std::nullopt;
}

} // namespace framework::updater
