#pragma once

#include "core/service.h"

#include <QHash>

namespace framework::sql {
class Connection;
}

namespace framework {

class ArgReader;

// SQLite databases in the application's data folder, named "sqlite:<file name>". One
// connection per database, each on its own worker thread.
class SqlService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("sql"); }
    QList<Command> commands() override;

private:
    void load(const Invocation& call, const Reply& reply);
    void execute(const Invocation& call, const Reply& reply);
    void select(const Invocation& call, const Reply& reply);
    void batch(const Invocation& call, const Reply& reply);
    void close(const Invocation& call, const Reply& reply);
    // The loaded database the call names, or the refusal already answered.
    sql::Connection* loaded(const ArgReader& args, const Reply& reply) const;

    QHash<QString, sql::Connection*> connections_; // children of this service
};

} // namespace framework
