#pragma once

#include "minisign.h"
#include "outcome.h"

namespace framework::updater {

// Writes the package next to `target`, mode 0755, and renames it over `target` in one step, so
// the AppImage is either the old or the new one, never half of either. The temporary file lives
// in the target's folder because a rename is only atomic within one file system.
Outcome<Done> replaceAppImage(const VerifiedPackage& package, const QString& target);

} // namespace framework::updater
