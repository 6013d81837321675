#include "single_instance_service.h"

#include "hand_over.h"

#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace framework {

namespace {
// Far more than any command line; a peer that sends more is not a start of this program.
constexpr qint64 kMaxMessage = 1 << 20;
constexpr int kLockWaitMs = 10000;
} // namespace

SingleInstanceService::SingleInstanceService(Callback onSecondInstance, PeerCheck peerCheck)
    : onSecondInstance_(std::move(onSecondInstance))
    , peerCheck_(std::move(peerCheck)) {}

QString SingleInstanceService::serverName(const QString& identifier) {
    // The user's runtime folder belongs to one login session, so one instance per session.
    const QString folder =
        privateSocketFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            QDir(paths::cacheDir()).filePath(QStringLiteral("instance")));
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("%1-%2.sock").arg(identifier).arg(::getuid()));
}

void SingleInstanceService::attach(ServiceContext& context) {
    const QString name = serverName(context.appContext().config.identifier);
    if (name.isEmpty()) {
        qWarning("single-instance: no folder of this user's own for the socket - this start and "
                 "later ones run on their own");
        return;
    }

    // Two starts at once must not both find nobody and both listen.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        qWarning("single-instance: start-up lock busy, checking without it");

    const SecondStart start{QCoreApplication::arguments(), QDir::currentPath()};
    switch (handOverTo(name, start, peerCheck_)) {
    case HandOver::Delivered:
        return context.exit(0);
    case HandOver::NoAnswer:
        std::fprintf(stderr, "another instance is running but did not answer\n");
        return context.exit(1);
    case HandOver::NotThisUser:
        qWarning("single-instance: the socket's listener is another user's - running as the "
                 "first instance");
        listen(name);
        break;
    case HandOver::NoInstance:
        listen(name);
        break;
    }
}

void SingleInstanceService::listen(const QString& name) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // No instance of this user answered: a socket file left there belongs to one that crashed, or
    // to another user's listener, which has no business in this folder.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        qWarning().noquote() << "single-instance: cannot listen on" << name << ":"
                             << server_->errorString() << "- later starts will run on their own";
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            receive(socket);
    });
}

void SingleInstanceService::receive(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerCheck_(socket->socketDescriptor())) {
        qWarning("single-instance: refusing a connection from another user");
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxMessage)
                socket->abort();
            return;
        }
        const std::optional<SecondStart> start = decodeSecondStart(socket->readLine(kMaxMessage));
        if (!start) {
            qWarning("single-instance: ignoring a malformed message from a later start");
            socket->abort();
            return;
        }
        socket->write("ok\n");
        socket->flush();
        socket->disconnectFromServer();
        if (onSecondInstance_)
            onSecondInstance_(context(), start->args, start->cwd);
    });
}

} // namespace framework
