#include "signed_release.h"

#include "semver.h"

#include <QRegularExpression>

namespace framework::updater {

namespace {

struct SignedRelease {
    QString product;
    QString version;
    QString platform;
};

const QString kForm = QStringLiteral("product:%1 version:%2 platform:%3");

std::optional<SignedRelease> readTrustedComment(const QByteArray& comment) {
    static const QRegularExpression form(
        QStringLiteral("^product:(.+) version:([^ ]+) platform:([^ ]+)$"));
    const auto match = form.match(QString::fromUtf8(comment));
    if (!match.hasMatch())
        return std::nullopt;
    return SignedRelease{match.captured(1), match.captured(2), match.captured(3)};
}

Outcome<Done> refused(const QString& why) {
    return Outcome<Done>::failure(QStringLiteral("The update was refused: ") + why);
}

QString quotedList(const QStringList& keys) {
    QStringList quoted;
    for (const QString& key : keys)
        quoted.append(u'`' + key + u'`');
    return quoted.join(QStringLiteral(" or "));
}

} // namespace

Outcome<Done> checkSignedRelease(const QByteArray& trustedComment, const QString& product,
                                 const Release& offered) {
    const auto signedRelease = readTrustedComment(trustedComment);
    if (!signedRelease)
        return refused(QStringLiteral("its signature's trusted comment does not read `%1`")
                           .arg(kForm.arg(product, QStringLiteral("<version>"),
                                          QStringLiteral("<platform key>"))));
    if (signedRelease->product != product)
        return refused(QStringLiteral("it is signed as a release of %1, not of %2")
                           .arg(signedRelease->product, product));
    const auto signedVersion = parseSemVer(signedRelease->version);
    const auto running = parseSemVer(offered.currentVersion);
    if (!signedVersion.ok())
        return refused(QStringLiteral("its signed version ") + signedVersion.error());
    if (!running.ok())
        return refused(QStringLiteral("the running version ") + running.error());
    if (compareSemVer(signedVersion.value(), running.value()) <= 0)
        return refused(QStringLiteral("it is signed as version %1, which is not newer than the "
                                      "running version %2")
                           .arg(signedRelease->version, offered.currentVersion));
    if (signedRelease->version != offered.version)
        return refused(QStringLiteral("it is signed as version %1, not as the offered version %2")
                           .arg(signedRelease->version, offered.version));
    if (!offered.platforms.contains(signedRelease->platform))
        return refused(QStringLiteral("it is signed for the platform `%1`, not for %2")
                           .arg(signedRelease->platform, quotedList(offered.platforms)));
    return Outcome<Done>::success({});
}

} // namespace framework::updater
