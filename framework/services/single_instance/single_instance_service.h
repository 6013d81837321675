#pragma once

#include "private_folder.h"

#include "core/service.h"

#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace framework {

// Keeps the program to one running instance per user. The first start listens on a local
// socket named after the application and the user, in a folder only this user can reach; a later
// start hands its arguments and working directory to it and the start ends with exit code 0
// before any window exists (through the normal return from the run, so every destructor runs).
// Each side hands over or accepts arguments only when the other passes the peer check (by
// default: it runs as this user); a start that finds another user's listener is the first.
// Register it first: its check must run before every other service starts.
class SingleInstanceService : public Service {
    Q_OBJECT
public:
    using Callback =
        std::function<void(ServiceContext& app, const QStringList& args, const QString& cwd)>;

    explicit SingleInstanceService(Callback onSecondInstance, PeerCheck peerCheck = peerIsThisUser);

    QString name() const override { return QStringLiteral("single-instance"); }
    QList<Command> commands() override { return {}; }

    // Empty when this user has no private folder for it.
    static QString serverName(const QString& identifier);

protected:
    void attach(ServiceContext& context) override;

private:
    void listen(const QString& name);
    void receive(QLocalSocket* socket);

    Callback onSecondInstance_;
    PeerCheck peerCheck_;
    QLocalServer* server_ = nullptr;
};

} // namespace framework
