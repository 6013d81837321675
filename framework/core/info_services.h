#pragma once

#include "service.h"

namespace framework {

// Folders the page may ask for.
class PathService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("path"); }
    QList<Command> commands() override;
};

// Name, version and identifier of the application.
class AppInfoService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("app"); }
    QList<Command> commands() override;
};

} // namespace framework
