#include "theme_watcher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace framework {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

QVariant unwrap(QVariant v) {
    // The portal's Read answers a variant inside a variant.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

ThemeWatcher::ThemeWatcher(QObject* parent, QDBusConnection bus)
    : QObject(parent) {
    if (!bus.isConnected()) {
        answered_ = true;
        return;
    }
    // The slot's signature is matched by type name, which Qt knows only once the type is
    // registered; before that the subscription silently fails.
    qRegisterMetaType<QDBusVariant>();
    if (!bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qWarning("theme: cannot follow the desktop's colour scheme");
    QDBusMessage read =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError())
            update(unwrap(reply.value()));
        answered_ = true;
        emit ready();
        w->deleteLater();
    });
}

void ThemeWatcher::onSettingChanged(const QString& group, const QString& key,
                                    const QDBusVariant& value) {
    if (group != kGroup || key != kKey)
        return;
    const QString before = theme_;
    update(unwrap(value.variant()));
    if (theme_ != before)
        emit changed(theme_);
}

void ThemeWatcher::update(const QVariant& value) {
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    theme_ = !ok           ? QString()
             : scheme == 1 ? QStringLiteral("dark")
             : scheme == 2 ? QStringLiteral("light")
                           : QString();
}

} // namespace framework
