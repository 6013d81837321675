#include "capability.h"

namespace framework {

std::optional<PermissionSet> PermissionSet::resolve(const QList<Capability>& capabilities,
                                                    const QList<Permission>& manifests,
                                                    QString* error) {
    QHash<QString, QStringList> byId;
    for (const Permission& p : manifests)
        byId[p.id] += p.commands;

    PermissionSet set;
    for (const Capability& cap : capabilities) {
        for (const PermissionGrant& grant : cap.permissions) {
            const auto it = byId.constFind(grant.permission);
            if (it == byId.constEnd()) {
                if (error)
                    *error = QStringLiteral("capability %1 grants unknown permission %2")
                                 .arg(cap.identifier, grant.permission);
                return std::nullopt;
            }
            for (const QString& window : cap.windows)
                for (const QString& command : it.value())
                    set.granted_[window][command] += grant.allow;
        }
    }
    return set;
}

bool PermissionSet::allows(const QString& window, const QString& command) const {
    const auto w = granted_.constFind(window);
    return w != granted_.constEnd() && w->contains(command);
}

QStringList PermissionSet::scope(const QString& window, const QString& command) const {
    return granted_.value(window).value(command);
}

QStringList PermissionSet::commands(const QString& window) const {
    QStringList out = granted_.value(window).keys();
    out.sort();
    return out;
}

} // namespace framework
