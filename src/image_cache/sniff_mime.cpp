#include "sniff_mime.h"

namespace {

bool isXmlBlank(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

} // namespace

QString sniff_mime(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    if (rest.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (rest.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (rest.startsWith("GIF8"))
        return QStringLiteral("image/gif");
    if (rest.size() >= 12 && rest.startsWith("RIFF") && rest.sliced(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    qsizetype start = 0;
    while (start < rest.size() && isXmlBlank(rest[start]))
        ++start;
    const QByteArrayView text = rest.sliced(start);
    if (text.startsWith("<svg") || text.startsWith("<?xml"))
        return QStringLiteral("image/svg+xml");
    return QStringLiteral("application/octet-stream");
}
