#include "update_manifest.h"

#include "platform_choice.h"
#include "semver.h"

#include <QDate>
#include <QRegularExpression>

namespace framework::updater {

namespace {

using ReleaseOutcome = Outcome<std::optional<Release>>;

bool isRfc3339(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt ]([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]+)?"
        "(?:[Zz]|[+-]([0-9]{2}):([0-9]{2}))$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return false;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    return QDate(number(1), number(2), number(3)).isValid() && number(4) < 24 && number(5) < 60 &&
           number(6) <= 60 && number(8) < 24 && number(9) < 60; // 60: a leap second
}

// An optional text field: absent or null is none, anything else must be a text.
bool readOptionalText(const QJsonObject& object, const QString& key, std::optional<QString>& into) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

QString fieldError(const QString& key, const QString& what) {
    return QStringLiteral("the update manifest's `%1` %2").arg(key, what);
}

// `url` and `signature` of the chosen platform entry, or of the manifest itself.
std::optional<QString> readEntry(const QJsonObject& entry, Release& release) {
    const QJsonValue url = entry.value(QStringLiteral("url"));
    const QJsonValue signature = entry.value(QStringLiteral("signature"));
    if (!url.isString())
        return QStringLiteral("the release has no `url` text");
    if (!signature.isString() || signature.toString().isEmpty())
        return QStringLiteral("the release has no `signature` text");
    release.url = QUrl(url.toString(), QUrl::StrictMode);
    if (!release.url.isValid() || release.url.scheme() != QLatin1String("https") ||
        release.url.host().isEmpty())
        return QStringLiteral(
                   "The release download URL `%1` must use a secure protocol like `https`.")
            .arg(release.url.toString(QUrl::RemoveUserInfo));
    release.signature = signature.toString();
    return std::nullopt;
}

} // namespace

ReleaseOutcome readUpdateManifest(const QJsonObject& manifest, const QString& currentVersion,
                                  const QStringList& platformKeys) {
    const auto current = parseSemVer(currentVersion);
    if (!current.ok())
        return ReleaseOutcome::failure(QStringLiteral("the running version: ") + current.error());
    const QJsonValue versionField = manifest.value(QStringLiteral("version"));
    if (!versionField.isString())
        return ReleaseOutcome::failure(
            fieldError(QStringLiteral("version"), QStringLiteral("is missing or not a text")));
    const auto offered = parseSemVer(versionField.toString());
    if (!offered.ok())
        return ReleaseOutcome::failure(fieldError(QStringLiteral("version"), offered.error()));
    if (compareSemVer(offered.value(), current.value()) <= 0)
        return ReleaseOutcome::success(std::nullopt);

    Release release;
    release.version = versionField.toString();
    release.currentVersion = currentVersion;
    if (!readOptionalText(manifest, QStringLiteral("notes"), release.notes))
        return ReleaseOutcome::failure(
            fieldError(QStringLiteral("notes"), QStringLiteral("is not a text")));
    if (!readOptionalText(manifest, QStringLiteral("pub_date"), release.pubDate) ||
        (release.pubDate && !isRfc3339(*release.pubDate)))
        return ReleaseOutcome::failure(
            fieldError(QStringLiteral("pub_date"), QStringLiteral("is not an RFC 3339 date-time")));

    QJsonObject entry = manifest;
    release.platforms = platformKeys;
    const QJsonValue platforms = manifest.value(QStringLiteral("platforms"));
    if (!platforms.isUndefined()) {
        if (!platforms.isObject())
            return ReleaseOutcome::failure(
                QStringLiteral("the response `platforms` field is not an object"));
        auto chosen = choosePlatform(platforms.toObject(), platformKeys);
        if (!chosen.ok())
            return ReleaseOutcome::failure(chosen.error());
        entry = chosen.value().entry;
        release.platforms = {chosen.value().key};
    } else if (!manifest.contains(QStringLiteral("url")) &&
               !manifest.contains(QStringLiteral("signature"))) {
        return ReleaseOutcome::failure(
            QStringLiteral("the update manifest has neither a `platforms` object nor a top-level "
                           "`url` and `signature`"));
    }
    if (const auto error = readEntry(entry, release))
        return ReleaseOutcome::failure(*error);
    return ReleaseOutcome::success(std::move(release));
}

} // namespace framework::updater
