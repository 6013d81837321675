#include "hand_over.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace framework {

namespace {
constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 5000;
const QByteArray kAck = QByteArrayLiteral("ok\n");
} // namespace

QByteArray encodeSecondStart(const SecondStart& start) {
    const QJsonObject message{{"args", QJsonArray::fromStringList(start.args)}, {"cwd", start.cwd}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SecondStart> decodeSecondStart(const QByteArray& line) {
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    const QJsonValue args = doc.object().value(QStringLiteral("args"));
    const QJsonValue cwd = doc.object().value(QStringLiteral("cwd"));
    if (!doc.isObject() || !args.isArray() || !cwd.isString())
        return std::nullopt;
    SecondStart start{{}, cwd.toString()};
    for (const QJsonValue& arg : args.toArray()) {
        if (!arg.isString())
            return std::nullopt;
        start.args << arg.toString();
    }
    return start;
}

HandOver handOverTo(const QString& serverName, const SecondStart& start,
                    const PeerCheck& peerCheck) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(kConnectMs))
        return HandOver::NoInstance;
    if (!peerCheck(socket.socketDescriptor()))
        return HandOver::NotThisUser;
    socket.write(encodeSecondStart(start));
    const QDeadlineTimer deadline(kAnswerMs);
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return HandOver::NoAnswer;
    }
    return socket.readLine() == kAck ? HandOver::Delivered : HandOver::NoAnswer;
}

} // namespace framework
