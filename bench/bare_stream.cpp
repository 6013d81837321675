// The yardstick for the live road's start: a bare Qt program that opens one WebSocket to the
// server's stream, with the client token, and ends once it is open.
// usage: bare_stream <ws url> <token>
#include <QCoreApplication>
#include <QNetworkRequest>
#include <QWebSocket>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_stream <ws url> <token>\n");
        return 2;
    }
    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::connected, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&socket, &QWebSocket::disconnected, &app, [] { QCoreApplication::exit(1); });
    QNetworkRequest request(QUrl(QString::fromLocal8Bit(argv[1])));
    request.setRawHeader("X-Gotify-Key", argv[2]);
    socket.open(request);
    return QCoreApplication::exec();
}
