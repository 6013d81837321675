#pragma once

#include "service.h"

namespace framework {

class EventService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("event"); }
    QList<Permission> permissions() const override;
    void attach(Application& app) override { app_ = &app; }
    void invoke(const Invocation& inv, const Reply& reply) override;

    static bool isValidName(const QString& event);

private:
    Application* app_ = nullptr;
};

} // namespace framework
