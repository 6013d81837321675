#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace framework {

// Asks the user, without blocking the event loop, whether the application may show desktop
// notifications. The question must be answered one way or the other.
using PermissionPrompt = std::function<void(QWidget* parent, const QString& productName,
                                            std::function<void(bool allowed)> answer)>;

void askNotificationPermission(QWidget* parent, const QString& productName,
                               std::function<void(bool allowed)> answer);

} // namespace framework
