#include "private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

bool isOwnFolder(const QByteArray& path, struct stat& info) {
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid();
}

bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && isOwnFolder(QFile::encodeName(path), info) &&
           (info.st_mode & 0777) == 0700;
}

} // namespace

QString privateSocketFolder(const QString& runtime, const QString& fallback) {
    if (isPrivateFolder(runtime))
        return runtime;
    if (fallback.isEmpty())
        return {};
    QDir().mkpath(QFileInfo(fallback).path());
    const QByteArray path = QFile::encodeName(fallback);
    struct stat info {};
    if (::mkdir(path.constData(), 0700) != 0 && isOwnFolder(path, info))
        ::chmod(path.constData(), 0700);
    return isPrivateFolder(fallback) ? fallback : QString();
}

bool peerIsThisUser(qintptr socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof(peer) && peer.uid == ::getuid();
}

} // namespace framework
