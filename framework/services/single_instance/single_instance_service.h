#pragma once

#include "core/service.h"

#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace framework {

// Keeps the program to one running instance per user. The first start listens on a local
// socket named after the application and the user; a later start hands its arguments and
// working directory to it and ends with exit code 0 before it creates any window.
// Register it first: its check must run before every other service starts.
class SingleInstanceService : public Service {
    Q_OBJECT
public:
    using Callback =
        std::function<void(Application& app, const QStringList& args, const QString& cwd)>;

    explicit SingleInstanceService(Callback onSecondInstance);

    QString name() const override { return QStringLiteral("single-instance"); }
    QList<Permission> permissions() const override { return {}; }
    void attach(Application& app) override;
    void invoke(const Invocation& inv, const Reply& reply) override;

    static QString serverName(const QString& identifier);

private:
    void listen(const QString& name);
    void receive(QLocalSocket* socket);

    Callback onSecondInstance_;
    Application* app_ = nullptr;
    QLocalServer* server_ = nullptr;
};

} // namespace framework
