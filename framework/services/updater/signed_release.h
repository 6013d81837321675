#pragma once

#include "outcome.h"
#include "update_manifest.h"

#include <QByteArray>
#include <QString>

namespace framework::updater {

// A release signature's trusted comment has one form,
// "product:<product> version:<version> platform:<platform key>", and it has to name this
// product, exactly the offered version, one newer than the running version, and a platform the
// offer was chosen under: else whoever controls the manifest could hand out an older or another
// platform's signed package as this update.
Outcome<Done> checkSignedRelease(const QByteArray& trustedComment, const QString& product,
                                 const Release& offered);

} // namespace framework::updater
