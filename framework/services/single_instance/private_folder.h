#pragma once

#include <QString>

#include <functional>

namespace framework {

// The folder for this user's single-instance socket: `runtime` when it is a folder of this user
// with mode 0700, else `fallback`, made (or set to) a folder of this user with mode 0700. Empty
// when neither is one; a socket in a folder another user can reach would hand them the
// arguments of every later start.
QString privateSocketFolder(const QString& runtime, const QString& fallback);

// Whether the process at the other end of a connected local socket runs as this user.
using PeerCheck = std::function<bool(qintptr socketDescriptor)>;
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace framework
