#pragma once

#include "core/service.h"

#include <QHash>

namespace framework::sql {
class Connection;
}

namespace framework {

// SQLite databases in the application's data folder, named "sqlite:<file name>". One
// connection per database, each on its own worker thread.
class SqlService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("sql"); }
    QList<Permission> permissions() const override;
    void invoke(const Invocation& inv, const Reply& reply) override;

private:
    void load(const Invocation& inv, const Reply& reply);
    void close(const Invocation& inv, const Reply& reply);
    sql::Connection* loaded(const Invocation& inv, const Reply& reply) const;

    QHash<QString, sql::Connection*> connections_; // children of this service
};

} // namespace framework
