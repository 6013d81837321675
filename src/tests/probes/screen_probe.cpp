// Saves a rectangle of the X screen as a PNG, as a person sees it there (a compositor's blending
// included), and prints the colours of the given points as JSON on stdout.
// argv[1]: {"rect": [x, y, width, height], "points": [[x, y], ...], "png": "path"}, physical
// pixels of the screen; the points are relative to the rectangle.
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QJsonObject request = QJsonDocument::fromJson(argv[1]).object();
    const QJsonArray r = request["rect"].toArray();
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt())
                            .toImage();
    if (shot.isNull())
        return 1;
    const QString png = request["png"].toString();
    if (!png.isEmpty() && !shot.save(png))
        return 1;
    QJsonArray colours;
    for (const QJsonValue& point : request["points"].toArray())
        colours << shot.pixelColor(point[0].toInt(), point[1].toInt()).name();
    std::fputs(QJsonDocument(colours).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
