/*
 * Turns the unread count into tooltip text and picture. Every count above 0 shares one picture;
 * only the tooltip carries the number.
 */
#include "tray_badge.h"

#include "core/png_image.h"

QString tray_tooltip(quint32 unread) {
    if (unread == 0)
        return QStringLiteral("Ombrix");
    return QStringLiteral("Ombrix \u2014 %1 unread").arg(unread);
}

std::optional<QImage> tray_picture(quint32 unread) {
    const QImage picture = framework::readPng(unread == 0 ? QStringLiteral(":/tray/no-unread.png")
                                                          : QStringLiteral(":/tray/unread.png"));
    // On nullopt, Tray::showBadge keeps its current picture.
    if (picture.isNull())
        return std::nullopt;
    return picture;
}
