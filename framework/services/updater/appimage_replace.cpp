/*
 * Writes a verified package to a temporary file and renames it over the target as the last step,
 * so a return before the commit discards the temporary file and leaves the target as it was.
 */
#include "appimage_replace.h"

#include <QSaveFile>

namespace framework::updater {

Outcome<Done> replaceAppImage(const VerifiedPackage& package, const QString& target) {
    QSaveFile file(target);
    const auto failed = [&file, &target](const char* step) {
        return Outcome<Done>::failure(QStringLiteral("could not %1 %2: %3")
                                          .arg(QLatin1String(step), target, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed("replace");
    if (file.write(package.bytes()) != package.bytes().size())
        return failed("write");
    // The mode is set before the commit, so the new file is already executable when it appears
    // under the target's name.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadUser |
                             QFileDevice::WriteUser | QFileDevice::ExeUser |
                             QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::ExeOther))
        return failed("set the mode of");
    if (!file.commit())
        return failed("replace");
    return Outcome<Done>::success({});
}

} // namespace framework::updater
