#pragma once

#include "service.h"

namespace framework {

// Folders the page may ask for.
class PathService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("path"); }
    QList<Permission> permissions() const override;
    void invoke(const Invocation& inv, const Reply& reply) override;
};

// Name, version and identifier of the application.
class AppInfoService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("app"); }
    QList<Permission> permissions() const override;
    void attach(Application& app) override { app_ = &app; }
    void invoke(const Invocation& inv, const Reply& reply) override;

private:
    Application* app_ = nullptr;
};

} // namespace framework
