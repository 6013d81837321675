#pragma once

#include "installation.h"
#include "outcome.h"

#include <QJsonObject>
#include <QStringList>

namespace framework::updater {

// This build's platform key in an update manifest.
QString platformKey();

// The keys to look for, in this order: the platform key, then the form that adds this
// installation's package kind ("-appimage" or "-deb"), when it has one.
QStringList platformKeys(Installation::Kind kind);

struct PlatformEntry {
    QString key;
    QJsonObject entry;
};

// The first of `keys` that `platforms` holds, as an object.
Outcome<PlatformEntry> choosePlatform(const QJsonObject& platforms, const QStringList& keys);

} // namespace framework::updater
