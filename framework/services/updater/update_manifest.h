#pragma once

#include "outcome.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace framework::updater {

// A newer release that an update manifest offers for this platform.
struct Release {
    QString version; // as the manifest writes it
    QString currentVersion;
    std::optional<QString> notes;
    std::optional<QString> pubDate; // RFC 3339
    QUrl url;                       // https only
    QString signature;              // Base64 of the release's minisign signature file
    // The platform keys its signature may name: the chosen entry's, or for a top-level entry
    // each key of this installation.
    QStringList platforms;
};

// Reads a manifest against the running version: nullopt when it offers nothing newer (the
// platform entries are then not looked at), else the release of the first of `platformKeys`
// it holds, or of its top-level `url` and `signature` when it has no `platforms` object.
Outcome<std::optional<Release>> readUpdateManifest(const QJsonObject& manifest,
                                                   const QString& currentVersion,
                                                   const QStringList& platformKeys);

} // namespace framework::updater
