#include "semver.h"

#include <QRegularExpression>

namespace framework::updater {

namespace {

bool isNumeric(const QString& identifier) {
    for (const QChar c : identifier)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Numeric identifiers carry no leading zeros, so the longer one is the greater.
int compareNumeric(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int compareIdentifier(const QString& a, const QString& b) {
    const bool numericA = isNumeric(a);
    const bool numericB = isNumeric(b);
    if (numericA && numericB)
        return compareNumeric(a, b);
    if (numericA != numericB)
        return numericA ? -1 : 1; // numeric identifiers rank below alphanumeric ones
    return a.compare(b);          // ASCII order
}

template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

Outcome<SemVer> parseSemVer(const QString& text) {
    static const QRegularExpression grammar(
        QStringLiteral("^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)"
                       "(?:-((?:0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*)"
                       "(?:\\.(?:0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*))*))?"
                       "(?:\\+([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?$"));
    const auto match = grammar.match(text);
    if (!match.hasMatch())
        return Outcome<SemVer>::failure(QStringLiteral("`%1` is not a semantic version").arg(text));
    SemVer version;
    bool ok[3] = {};
    version.major = match.captured(1).toULongLong(&ok[0]);
    version.minor = match.captured(2).toULongLong(&ok[1]);
    version.patch = match.captured(3).toULongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return Outcome<SemVer>::failure(
            QStringLiteral("`%1` is not a semantic version: a number is too large").arg(text));
    if (match.hasCaptured(4))
        version.prerelease = match.captured(4).split(u'.');
    version.build = match.captured(5);
    return Outcome<SemVer>::success(std::move(version));
}

int compareSemVer(const SemVer& a, const SemVer& b) {
    if (const int c = threeWay(a.major, b.major))
        return c;
    if (const int c = threeWay(a.minor, b.minor))
        return c;
    if (const int c = threeWay(a.patch, b.patch))
        return c;
    // A pre-release ranks below the release itself.
    if (a.prerelease.isEmpty() || b.prerelease.isEmpty())
        return threeWay(a.prerelease.isEmpty(), b.prerelease.isEmpty());
    const qsizetype common = std::min(a.prerelease.size(), b.prerelease.size());
    for (qsizetype i = 0; i < common; ++i)
        if (const int c = compareIdentifier(a.prerelease[i], b.prerelease[i]))
            return c < 0 ? -1 : 1;
    return threeWay(a.prerelease.size(), b.prerelease.size());
}

} // namespace framework::updater
