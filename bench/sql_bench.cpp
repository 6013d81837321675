// Times the message store's statements through the SQL service, the way the page runs them:
// each call awaited before the next, single statements and batches.
#include "message_statements.h"
#include "service_harness.h"

#include "services/sql/sql_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using framework::Reply;
using framework::SqlService;
using namespace message_statements;

namespace {

const QString kDb = QStringLiteral("sqlite:bench.sqlite");

constexpr int kInserted = 10'000;
constexpr int kRows = 50'000;
constexpr int kKept = 5'000;

// One call through the service, answered on this thread's event loop.
QJsonValue call(const testservice::Harness& sql, const char* command, QJsonObject args) {
    QEventLoop loop;
    bool done = false;
    bool ok = false;
    QJsonValue value;
    const Reply reply([&](bool answerOk, const QJsonValue& answer) {
        done = true;
        ok = answerOk;
        value = answer;
        loop.quit();
    });
    args.insert("db", kDb);
    sql.invoke({"main", QString::fromLatin1(command), args, {}, 1}, reply);
    if (!done)
        loop.exec();
    if (!ok) {
        std::fprintf(stderr, "%s failed: %s\n", command, qPrintable(value.toString()));
        std::exit(1);
    }
    return value;
}

QJsonValue execute(const testservice::Harness& sql, const QString& query,
                   const QJsonArray& values = {}) {
    return call(sql, "sql|execute", {{"query", query}, {"values", values}});
}

QJsonArray message(int id) {
    return {id,
            id % 7,
            QStringLiteral("Backup finished %1").arg(id),
            QStringLiteral("The nightly backup of **server %1** finished in 42 s.").arg(id % 13),
            id % 10,
            QStringLiteral("2024-05-01T10:%1:%2.000000000Z")
                .arg(id / 60 % 60, 2, 10, QLatin1Char('0'))
                .arg(id % 60, 2, 10, QLatin1Char('0')),
            id % 5 ? QJsonValue(
                         QStringLiteral(R"({"client::display":{"contentType":"text/markdown"}})"))
                   : QJsonValue()};
}

void report(const char* what, qint64 ns) {
    std::printf("%-58s %10.2f ms\n", what, double(ns) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QCoreApplication app(argc, argv);
    SqlService service;
    const testservice::Harness sql(service);

    call(sql, "sql|load", {});
    for (const QString& statement : kSchema)
        execute(sql, statement);

    QElapsedTimer timer;
    timer.start();
    for (int id = 1; id <= kInserted; ++id)
        execute(sql, kInsert, message(id));
    const qint64 insertNs = timer.nsecsElapsed();
    report("insert 10,000 messages, one call each", insertNs);
    report("  per insert", insertNs / kInserted);

    execute(sql, "DELETE FROM messages");
    QJsonArray batch;
    for (int id = 1; id <= kInserted; ++id)
        batch.append(QJsonObject{{"query", kInsert}, {"values", message(id)}});
    timer.restart();
    call(sql, "sql|batch", {{"statements", batch}});
    report("insert 10,000 messages, one batch", timer.nsecsElapsed());

    // The rest of the 50,000 rows in one statement: set-up, not measured.
    execute(sql,
            "WITH RECURSIVE n(i) AS (SELECT $1 UNION ALL SELECT i + 1 FROM n WHERE i < $2) "
            "INSERT INTO messages (id, appid, title, message, priority, date, extras) "
            "SELECT i, i % 7, 'Backup finished ' || i, 'The nightly backup finished.', i % 10, "
            "'2024-05-02T10:00:00Z', NULL FROM n",
            {kInserted + 1, kRows});
    execute(sql, "INSERT INTO read_state (id) SELECT id FROM messages WHERE id % 3 = 0");

    timer.restart();
    const QJsonArray recent =
        call(sql, "sql|select", {{"query", kLoadRecent}, {"values", QJsonArray{200}}}).toArray();
    report("loadRecent(200) on 50,000 rows", timer.nsecsElapsed());
    if (recent.size() != 200)
        return 1;

    timer.restart();
    const qint64 deleted = execute(sql, kPruneCount, {kKept})["rowsAffected"].toInteger();
    execute(sql, kPruneReadState);
    report("count prune to 5,000 of 50,000 rows (with read_state)", timer.nsecsElapsed());
    if (deleted != kRows - kKept)
        return 1;

    call(sql, "sql|close", {});
    return 0;
}
