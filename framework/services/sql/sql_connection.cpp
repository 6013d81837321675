#include "sql_connection.h"

namespace framework::sql {

Connection::Connection(QString path, QObject* parent)
    : QObject(parent)
    , path_(std::move(path))
    , queue_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("sql"));
    queue_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, this, &QObject::deleteLater);
    thread_.start();
}

Connection::~Connection() {
    if (thread_.isRunning()) {
        disconnect(&thread_, &QThread::finished, this, &QObject::deleteLater);
        post([this] {
            db_.reset();
            thread_.quit();
        });
        thread_.wait();
    }
    db_.reset();
}

void Connection::post(std::function<void()> job) {
    // Events posted to one receiver are delivered in the order they were posted.
    QMetaObject::invokeMethod(queue_.get(), std::move(job), Qt::QueuedConnection);
}

void Connection::open(const Reply& reply) {
    post([this, reply] {
        if (!db_) {
            QString error;
            db_ = Database::open(path_, &error);
            if (!db_)
                return reply.fail(error);
        }
        reply.ok();
    });
}

void Connection::run(const Reply& reply, const std::function<Result(Database&)>& statement) {
    post([this, reply, statement] {
        if (!db_)
            return reply.fail(QStringLiteral("the database is not open"));
        const Result result = statement(*db_);
        if (result.failed())
            reply.fail(*result.error);
        else
            reply.ok(result.value);
    });
}

void Connection::execute(const QString& query, const QJsonArray& values, const Reply& reply) {
    run(reply, [query, values](Database& db) { return db.execute(query, values); });
}

void Connection::select(const QString& query, const QJsonArray& values, const Reply& reply) {
    run(reply, [query, values](Database& db) { return db.select(query, values); });
}

void Connection::batch(QList<std::pair<QString, QJsonArray>> statements, const Reply& reply) {
    run(reply, [statements = std::move(statements)](Database& db) { return db.batch(statements); });
}

void Connection::close(std::function<void()> done) {
    post([this, done = std::move(done)] {
        db_.reset();
        done();
        thread_.quit();
    });
}

} // namespace framework::sql
