#pragma once

#include "update_manifest.h"

#include <QJsonObject>

#include <map>
#include <optional>

namespace framework::updater {

// The releases offered to the page, held on the host: the page names one by its id (`rid`) and
// never hands the host a URL or a signature. A new offer withdraws the older ones.
class ReleaseTable {
public:
    quint64 offer(Release release);
    std::optional<Release> find(quint64 rid) const;
    void clear() { releases_.clear(); }

private:
    quint64 nextRid_ = 1;
    std::map<quint64, Release> releases_;
};

// What the page receives for an offered release: `rid`, `version`, `currentVersion`, the notes
// as `body` and the publication date as `date` (null when absent).
QJsonObject updateHandle(quint64 rid, const Release& release);

} // namespace framework::updater
