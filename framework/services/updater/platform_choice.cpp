#include "platform_choice.h"

#include <QtGlobal>

namespace framework::updater {

QString platformKey() {
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64)
    return QStringLiteral("linux-x86_64");
#else
#error "no update platform key for this build"
#endif
}

QStringList platformKeys(Installation::Kind kind) {
    switch (kind) {
    case Installation::Kind::AppImage:
        return {platformKey(), platformKey() + QStringLiteral("-appimage")};
    case Installation::Kind::Debian:
        return {platformKey(), platformKey() + QStringLiteral("-deb")};
    case Installation::Kind::Other:
        break;
    }
    return {platformKey()};
}

Outcome<PlatformEntry> choosePlatform(const QJsonObject& platforms, const QStringList& keys) {
    for (const QString& key : keys) {
        const QJsonValue entry = platforms.value(key);
        if (entry.isUndefined())
            continue;
        if (!entry.isObject())
            return Outcome<PlatformEntry>::failure(
                QStringLiteral(
                    "the platform `%1` in the response `platforms` object is not an object")
                    .arg(key));
        return Outcome<PlatformEntry>::success({key, entry.toObject()});
    }
    if (keys.size() == 1)
        return Outcome<PlatformEntry>::failure(
            QStringLiteral("the platform `%1` was not found in the response `platforms` object")
                .arg(keys.first()));
    QStringList quoted;
    for (const QString& key : keys)
        quoted.append(u'`' + key + u'`');
    return Outcome<PlatformEntry>::failure(
        QStringLiteral(
            "None of the fallback platforms %1 were found in the response `platforms` object")
            .arg(quoted.join(QStringLiteral(", "))));
}

} // namespace framework::updater
