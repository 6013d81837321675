// The yardstick for the program's page: a bare QtWebEngine program whose one page opens the
// server's stream with the client token and logs each frame, as a bare client would. It draws on
// the program's own rendering path, so that the two differ in what they do, not in how they draw.
// usage: bare_webengine <server url> <token>
#include "core/rendering_path.h"

#include <QApplication>
#include <QUrlQuery>
#include <QWebEngineView>

#include <cstdio>

// The page stands at the server's address (the server refuses a stream from another origin) and
// finds the token in its own query.
constexpr auto kPage = R"(<!doctype html><meta charset="utf-8"><script>
const stream = new URL('/stream' + location.search, location.href);
stream.protocol = stream.protocol.replace('http', 'ws');
new WebSocket(stream).onmessage = (event) => console.log(event.data);
</script>)";

int main(int argc, char** argv) {
    framework::chooseRenderingPath();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_webengine <server url> <token>\n");
        return 2;
    }
    QUrl address(QString::fromLocal8Bit(argv[1]));
    address.setQuery(QUrlQuery{{QStringLiteral("token"), QString::fromLocal8Bit(argv[2])}});
    QWebEngineView view;
    view.resize(1100, 720);
    view.setHtml(QString::fromUtf8(kPage), address);
    view.show();
    return QApplication::exec();
}
