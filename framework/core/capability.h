#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace framework {

// A named set of commands that a capability can grant, e.g. "sql:default" -> sql|load, ...
struct Permission {
    QString id;           // "<service>:<name>", e.g. "sql:allow-execute"
    QStringList commands; // full command names, e.g. "sql|execute"
};

struct PermissionGrant {
    QString permission; // e.g. "http:default"
    QStringList allow;  // scope patterns, empty when the permission has no scope
};

// Grants a list of permissions to the windows it names.
struct Capability {
    QString identifier;
    QStringList windows;
    QList<PermissionGrant> permissions;
};

// The capability set resolved against the services' permission manifests:
// for each window label, the command names it may call and their scopes.
class PermissionSet {
public:
    // Fails with a text naming the first permission that no manifest publishes.
    static std::optional<PermissionSet> resolve(const QList<Capability>& capabilities,
                                                const QList<Permission>& manifests, QString* error);

    bool allows(const QString& window, const QString& command) const;
    QStringList scope(const QString& window, const QString& command) const;
    QStringList commands(const QString& window) const;

private:
    QHash<QString, QHash<QString, QStringList>> granted_; // window -> command -> scope
};

} // namespace framework
