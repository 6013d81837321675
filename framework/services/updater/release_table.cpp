#include "release_table.h"

namespace framework::updater {

namespace {
QJsonValue textOrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
} // namespace

quint64 ReleaseTable::offer(Release release) {
    releases_.clear();
    const quint64 rid = nextRid_++;
    releases_.emplace(rid, std::move(release));
    return rid;
}

std::optional<Release> ReleaseTable::find(quint64 rid) const {
    const auto found = releases_.find(rid);
    if (found == releases_.end())
        return std::nullopt;
    return found->second;
}

QJsonObject updateHandle(quint64 rid, const Release& release) {
    return {
        {QStringLiteral("rid"), qint64(rid)},
        {QStringLiteral("version"), release.version},
        {QStringLiteral("currentVersion"), release.currentVersion},
        {QStringLiteral("body"), textOrNull(release.notes)},
        {QStringLiteral("date"), textOrNull(release.pubDate)},
    };
}

} // namespace framework::updater
