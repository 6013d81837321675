#pragma once

#include "sql_database.h"

#include "core/reply.h"

#include <QJsonArray>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace framework::sql {

// One database file on its own worker thread. Every request is queued to that thread and
// runs first in, first out, whichever window sent it; replies are given from the worker.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(QString path, QObject* parent);
    ~Connection() override; // lets queued statements finish, then closes the file

    // Opens the file unless it is open already (a failed open is tried again).
    void open(const Reply& reply);
    void execute(const QString& query, const QJsonArray& values, const Reply& reply);
    void select(const QString& query, const QJsonArray& values, const Reply& reply);
    void batch(QList<std::pair<QString, QJsonArray>> statements, const Reply& reply);
    // Closes the file after the statements queued before, calls `done` on the worker thread,
    // and deletes this connection once its thread has stopped.
    void close(std::function<void()> done);

private:
    void post(std::function<void()> job);
    void run(const Reply& reply, const std::function<Result(Database&)>& statement);

    const QString path_;
    QThread thread_;
    std::unique_ptr<QObject> queue_; // lives on thread_; the target of posted jobs
    std::unique_ptr<Database> db_;   // touched only on thread_
};

} // namespace framework::sql
