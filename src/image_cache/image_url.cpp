#include "image_url.h"

namespace {

bool isControlOrSpace(QChar c) {
    return c.unicode() <= 0x20;
}

// Browsers drop surrounding controls and blanks and any tab or line break inside.
QString browserTrimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrSpace(text[begin]))
        ++begin;
    while (end > begin && isControlOrSpace(text[end - 1]))
        --end;
    QString out = text.mid(begin, end - begin);
    out.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return out;
}

} // namespace

Outcome<QUrl> parse_image_url(const QString& text) {
    if (text.isEmpty())
        return Outcome<QUrl>::failure(QStringLiteral("empty url"));
    const QUrl url(browserTrimmed(text), QUrl::TolerantMode);
    const QString invalid = QStringLiteral("invalid url: ");
    if (url.isEmpty() || (url.isValid() && url.scheme().isEmpty()))
        return Outcome<QUrl>::failure(invalid + QStringLiteral("relative URL without a base"));
    if (!url.isValid())
        return Outcome<QUrl>::failure(invalid + url.errorString());
    if (const auto refusal = refuse_scheme(url))
        return Outcome<QUrl>::failure(*refusal);
    if (url.host().isEmpty())
        return Outcome<QUrl>::failure(invalid + QStringLiteral("empty host"));
    return Outcome<QUrl>::success(url);
}

std::optional<QString> refuse_scheme(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return std::nullopt;
    return QStringLiteral("unsupported scheme: ") + scheme;
}
