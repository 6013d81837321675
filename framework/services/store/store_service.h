#pragma once

#include "core/service.h"
#include "json_store.h"

#include <map>
#include <memory>

namespace framework {

class ArgReader;

// Key-value stores persisted as JSON files in the configuration folder, addressed by plain file
// name. One store per file, shared by every window.
class StoreService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("store"); }
    QList<Permission> permissions() const override;
    void invoke(const Invocation& inv, const Reply& reply) override;

private:
    void load(const QString& name, const ArgReader& args, const Reply& reply);
    void operate(store::JsonStore& store, const QString& command, const ArgReader& args,
                 const Reply& reply);

    std::map<QString, std::unique_ptr<store::JsonStore>> stores_;
};

} // namespace framework
