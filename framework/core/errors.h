#pragma once

#include <QString>

namespace framework {

// The framework's answer for a command name that nobody serves.
inline QString commandNotFound(const QString& command) {
    return QStringLiteral("command %1 not found").arg(command);
}

} // namespace framework
