#pragma once

#include "core/service.h"
#include "json_store.h"

#include <map>
#include <memory>

namespace framework {

class ArgReader;

// Key-value stores persisted as JSON files in the configuration folder, addressed by plain file
// name. One store per file, shared by every window. "store:default" grants every command,
// "store:allow-read" only those that change nothing.
class StoreService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("store"); }
    QList<Command> commands() override;

private:
    using Operation = void (StoreService::*)(store::JsonStore&, const ArgReader&, const Reply&);

    // A row for a loaded store's operation.
    Command onStore(const char* command, bool reads, Operation operation);
    Result<QString> storeName(const ArgReader& args) const;
    void load(const Invocation& call, const Reply& reply);
    void getStore(const Invocation& call, const Reply& reply);

    void get(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void set(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void has(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void remove(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void clear(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void reset(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void keys(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void values(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void entries(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void length(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void reload(store::JsonStore& store, const ArgReader& args, const Reply& reply);
    void save(store::JsonStore& store, const ArgReader& args, const Reply& reply);

    std::map<QString, std::unique_ptr<store::JsonStore>> stores_;
};

} // namespace framework
