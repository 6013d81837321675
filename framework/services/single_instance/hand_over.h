#pragma once

#include "private_folder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace framework {

// What a later start tells the running instance: one line of JSON {"args": [...], "cwd": "..."}.
// The running instance answers "ok" on a line of its own.
struct SecondStart {
    QStringList args;
    QString cwd;
};

QByteArray encodeSecondStart(const SecondStart& start);
std::optional<SecondStart> decodeSecondStart(const QByteArray& line);

enum class HandOver {
    Delivered,   // the running instance took the arguments
    NoInstance,  // nobody listens: this start is the first
    NoAnswer,    // an instance listens but did not acknowledge in time
    NotThisUser, // the listener runs as another user: it got nothing, and this start is the first
};

// Blocking: runs before the event loop, when nothing else can happen yet. The arguments go only
// to a listener that passes `peerCheck`.
HandOver handOverTo(const QString& serverName, const SecondStart& start,
                    const PeerCheck& peerCheck);

} // namespace framework
