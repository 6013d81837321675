#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace framework {

// Adds the script hashes to the policy's script-src directive.
QString policyWithScriptHashes(const QString& policy, const QStringList& hashes);

// Writes the policy into an HTML document as the first element of its head, so it is in force
// before anything the document loads.
QByteArray withPolicyMeta(const QByteArray& html, const QString& policy);

} // namespace framework
