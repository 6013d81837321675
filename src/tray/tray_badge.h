#pragma once

#include <QImage>
#include <QString>

#include <optional>

// "Ombrix" with nothing unread, else "Ombrix — N unread".
QString tray_tooltip(quint32 unread);

// The icon's picture for the count: the plain tray picture, or with unread messages the same
// with a red dot in its bottom-right corner. Nullopt when the picture cannot be decoded.
std::optional<QImage> tray_picture(quint32 unread);
