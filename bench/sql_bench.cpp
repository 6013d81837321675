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

#include <sqlite3.h>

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

// The same work on SQLite itself, with nothing between: the floor the service is measured
// against. Texts come back as the page would hold them (UTF-16 strings).
struct Direct {
    explicit Direct(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        for (const QString& statement : kSchema)
            sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    ~Direct() { sqlite3_close(db); }

    void insertAll(int count) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kInsert.toUtf8().constData(), -1, &stmt, nullptr);
        for (int id = 1; id <= count; ++id) {
            const QJsonArray row = message(id);
            sqlite3_bind_int64(stmt, 1, row[0].toInteger());
            sqlite3_bind_int64(stmt, 2, row[1].toInteger());
            for (int column : {3, 4, 6}) {
                const QByteArray text = row[column - 1].toString().toUtf8();
                sqlite3_bind_text(stmt, column, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_bind_int64(stmt, 5, row[4].toInteger());
            if (row[6].isNull())
                sqlite3_bind_null(stmt, 7);
            else
                sqlite3_bind_text(stmt, 7, row[6].toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    int loadRecent(int limit) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, kLoadRecent.toUtf8().constData(), -1, &stmt, nullptr);
        sqlite3_bind_int(stmt, 1, limit);
        int rows = 0;
        QList<QStringList> kept;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList texts;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                texts << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            kept << texts;
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    sqlite3* db = nullptr;
};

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
        call(sql, "sql|select", {{"query", kLoadRecent}, {"values", QJsonArray{200}}})["rows"]
            .toArray();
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

    std::printf("-- SQLite itself, nothing between\n");
    QTemporaryDir directHome;
    Direct direct(directHome.filePath(QStringLiteral("direct.sqlite")));
    timer.restart();
    direct.insertAll(kInserted);
    report("insert 10,000 messages in one transaction", timer.nsecsElapsed());
    sqlite3_exec(direct.db,
                 "WITH RECURSIVE n(i) AS (SELECT 10001 UNION ALL SELECT i + 1 FROM n WHERE i < "
                 "50000) INSERT INTO messages (id, appid, title, message, priority, date, extras) "
                 "SELECT i, i % 7, 'Backup finished ' || i, 'The nightly backup finished.', i % "
                 "10, '2024-05-02T10:00:00Z', NULL FROM n",
                 nullptr, nullptr, nullptr);
    timer.restart();
    const int rows = direct.loadRecent(200);
    report("loadRecent(200) on 50,000 rows", timer.nsecsElapsed());
    return rows == 200 ? 0 : 1;
}
