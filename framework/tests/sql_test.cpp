#include "message_statements.h"
#include "service_harness.h"

#include "core/arg_reader.h"
#include "core/paths.h"
#include "services/sql/sql_service.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace framework;
using namespace message_statements;

namespace {

const QString kDb = QStringLiteral("sqlite:ombrix.sqlite");

struct Answer {
    bool done = false;
    bool ok = false;
    QJsonValue value;
    QString error() const { return value.toString(); }
};

QJsonArray jsonArray(const char* text) {
    return QJsonDocument::fromJson(text).array();
}

QList<qint64> ids(const QJsonValue& rows, const char* column = "id") {
    QList<qint64> out;
    for (const QJsonValue& row : rows.toArray())
        out << row[QLatin1String(column)].toInteger();
    return out;
}

class SqlServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
    }

    // Sends a call without waiting; its answer lands in the returned record.
    std::shared_ptr<Answer> send(const QString& command, const QJsonObject& args,
                                 const QString& window = QStringLiteral("main")) {
        auto answer = std::make_shared<Answer>();
        const Reply reply([answer](bool ok, const QJsonValue& value) {
            answer->done = true;
            answer->ok = ok;
            answer->value = value;
        });
        harness_.invoke(Invocation{window, command, args, {}, 1}, reply);
        return answer;
    }

    Answer call(const QString& command, const QJsonObject& args) {
        const auto answer = send(command, args);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer->done; }, 10000)) << command.toStdString();
        return *answer;
    }

    Answer load(const QString& db = kDb) { return call("sql|load", {{"db", db}}); }
    Answer execute(const QString& query, const QJsonArray& values = {}) {
        return call("sql|execute", {{"db", kDb}, {"query", query}, {"values", values}});
    }
    // The rows as objects keyed by column, as the page's module makes them of the answer.
    Answer select(const QString& query, const QJsonArray& values = {}) {
        Answer answer = call("sql|select", {{"db", kDb}, {"query", query}, {"values", values}});
        if (answer.ok)
            answer.value = rowObjects(answer.value);
        return answer;
    }
    static QJsonArray rowObjects(const QJsonValue& answer) {
        const QJsonArray columns = answer["columns"].toArray();
        QJsonArray rows;
        for (const QJsonValue& values : answer["rows"].toArray()) {
            QJsonObject row;
            for (qsizetype i = 0; i < columns.size(); ++i)
                row.insert(columns[i].toString(), values[i]);
            rows.append(row);
        }
        return rows;
    }

    QStringList filesUnder(const QString& dir) const {
        QStringList out;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    QTemporaryDir dataHome_;
    SqlService service_;
    testservice::Harness harness_{service_};
};

class MessageTableTest : public SqlServiceTest {
protected:
    void SetUp() override {
        SqlServiceTest::SetUp();
        ASSERT_TRUE(load().ok);
        createSchema();
    }

    void createSchema() {
        for (const QString& statement : kSchema) {
            const Answer a = execute(statement);
            ASSERT_TRUE(a.ok) << a.error().toStdString();
        }
    }

    Answer insert(qint64 id, const QString& date, const QString& title = "title",
                  const QJsonValue& extras = QJsonValue::Null) {
        return execute(kInsert, {id, 7, title, "body", 5, date, extras});
    }

    qint64 count() { return select(kCount).value[0]["c"].toInteger(-1); }
};

TEST_F(SqlServiceTest, LoadOpensTheNamedFileInTheDataFolderInWalMode) {
    const Answer loaded = load();
    ASSERT_TRUE(loaded.ok) << loaded.error().toStdString();
    EXPECT_EQ(loaded.value.toString(), kDb);
    ASSERT_TRUE(execute("CREATE TABLE t (v)").ok);
    ASSERT_TRUE(execute("INSERT INTO t VALUES (1)").ok);

    const QDir data(paths::dataDir());
    EXPECT_TRUE(data.exists("ombrix.sqlite"));
    EXPECT_TRUE(data.exists("ombrix.sqlite-wal"));
}

class RefusedName : public SqlServiceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedName, IsRejectedAndCreatesNothing) {
    const Answer a = load(QString::fromUtf8(GetParam()));
    EXPECT_FALSE(a.ok);
    EXPECT_TRUE(a.error().startsWith("invalid args `db` for command `sql|load`"))
        << a.error().toStdString();
    EXPECT_EQ(filesUnder(dataHome_.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(SqlService, RefusedName,
                         ::testing::Values("sqlite:../x", "sqlite:file:x", "sqlite:a/b", "file:x",
                                           "sqlite:", "sqlite:..", "sqlite:a\\b", "sqlite::memory:",
                                           "ombrix.sqlite", "sqlite:.window-state.json"));

TEST_F(MessageTableTest, SchemaRunTwiceKeepsTheRows) {
    ASSERT_TRUE(insert(1, "2024-01-01T00:00:00Z").ok);
    createSchema();
    EXPECT_EQ(count(), 1);
}

TEST_F(MessageTableTest, InsertOrIgnoreLeavesAKnownIdUntouched) {
    const Answer first = insert(5, "2024-01-01T00:00:00Z", "first");
    ASSERT_TRUE(first.ok) << first.error().toStdString();
    EXPECT_EQ(first.value["rowsAffected"].toInteger(), 1);
    EXPECT_EQ(first.value["lastInsertId"].toInteger(), 5);

    const Answer again = insert(5, "2025-01-01T00:00:00Z", "second");
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.value["rowsAffected"].toInteger(), 0);
    EXPECT_EQ(select("SELECT title, date FROM messages").value,
              jsonArray(R"([{"title":"first","date":"2024-01-01T00:00:00Z"}])"));
}

TEST_F(MessageTableTest, LoadRecentAndLoadOlderPageByIdDescending) {
    for (qint64 id : {3, 1, 5, 2, 4})
        ASSERT_TRUE(insert(id, QStringLiteral("2024-01-0%1T00:00:00Z").arg(6 - id)).ok);

    const Answer recent = select(kLoadRecent, {2});
    ASSERT_TRUE(recent.ok) << recent.error().toStdString();
    EXPECT_EQ(recent.value[0].toObject(),
              QJsonDocument::fromJson(R"({"id":5,"appid":7,"title":"title","message":"body",
                                          "priority":5,"date":"2024-01-01T00:00:00Z",
                                          "extras":null})")
                  .object());
    EXPECT_EQ(ids(recent.value), (QList<qint64>{5, 4}));
    EXPECT_EQ(ids(select(kLoadOlder, {4, 10}).value), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(select(kLoadOlder, {1, 10}).value, QJsonArray());
    EXPECT_EQ(select(kOldest).value, jsonArray(R"([{"date":"2024-01-05T00:00:00Z"}])"));
}

TEST_F(MessageTableTest, ExtrasTextWithSurrogatePairsRoundTrips) {
    const QString extras = QStringLiteral("{\"k\":\"\U0001F600%1\"}").arg(QString(65000, 'a'));
    ASSERT_TRUE(insert(1, "2024-01-01T00:00:00Z", "t", extras).ok);
    EXPECT_EQ(select("SELECT extras FROM messages").value[0]["extras"].toString(), extras);
}

TEST_F(MessageTableTest, CountPruneKeepsTheHighestIdsWhateverTheirDates) {
    for (qint64 id = 1; id <= 6; ++id) {
        ASSERT_TRUE(insert(id, QStringLiteral("2024-01-%1T00:00:00Z").arg(20 - id)).ok);
        ASSERT_TRUE(execute("INSERT INTO read_state (id) VALUES ($1)", {id * 2}).ok);
    }
    const Answer pruned = execute(kPruneCount, {3});
    ASSERT_TRUE(pruned.ok) << pruned.error().toStdString();
    EXPECT_EQ(pruned.value["rowsAffected"].toInteger(), 3);
    EXPECT_EQ(ids(select("SELECT id FROM messages ORDER BY id").value), (QList<qint64>{4, 5, 6}));

    const Answer cleaned = execute(kPruneReadState);
    ASSERT_TRUE(cleaned.ok);
    EXPECT_EQ(cleaned.value["rowsAffected"].toInteger(), 4);
    EXPECT_EQ(ids(select("SELECT id FROM read_state ORDER BY id").value), (QList<qint64>{4, 6}));
}

TEST_F(MessageTableTest, StoredDatesTakesAnyNumberOfIdsAsOneJsonValue) {
    for (qint64 id : {2, 4, 6})
        ASSERT_TRUE(insert(id, QStringLiteral("2024-01-0%1T00:00:00Z").arg(id)).ok);
    const Answer found = select(kStoredDates, {"[6, 5, 2, 2]"});
    ASSERT_TRUE(found.ok) << found.error().toStdString();
    QList<qint64> foundIds = ids(found.value);
    std::sort(foundIds.begin(), foundIds.end());
    EXPECT_EQ(foundIds, (QList<qint64>{2, 6}));
    EXPECT_EQ(select(kStoredDates, {"[]"}).value, QJsonArray());

    ASSERT_TRUE(execute("INSERT INTO read_state (id) VALUES ($1)", {2}).ok);
    ASSERT_TRUE(execute(kDeleteAllMessages).ok);
    ASSERT_TRUE(execute(kDeleteAllReadState).ok);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(select("SELECT id FROM read_state").value, QJsonArray());
}

TEST_F(MessageTableTest, DaysPruneComparesDateTexts) {
    ASSERT_TRUE(insert(1, "2024-01-31T23:59:59Z").ok);
    ASSERT_TRUE(insert(2, "2024-02-01T00:30:00+02:00").ok); // an earlier instant, later text
    ASSERT_TRUE(insert(3, "1 March 2024").ok);              // no date, sorts before all the same
    ASSERT_TRUE(insert(4, "2024-02-02T00:00:00Z").ok);

    const Answer pruned = execute(kPruneDays, {"2024-02-01T00:00:00.000Z"});
    ASSERT_TRUE(pruned.ok) << pruned.error().toStdString();
    EXPECT_EQ(pruned.value["rowsAffected"].toInteger(), 2);
    EXPECT_EQ(ids(select("SELECT id FROM messages ORDER BY id").value), (QList<qint64>{2, 4}));
    EXPECT_EQ(select(kCount).value, jsonArray(R"([{"c":2}])"));

    // A statement that changes nothing reports 0, not the count of the one before it.
    EXPECT_EQ(execute(kPruneDays, {"2000-01-01T00:00:00.000Z"}).value["rowsAffected"].toInteger(),
              0);
}

TEST_F(SqlServiceTest, ParametersBindByTheirNumber) {
    ASSERT_TRUE(load().ok);
    const Answer a = select("SELECT $2, $1, $2 || $1 AS joined", {"one", "two"});
    ASSERT_TRUE(a.ok) << a.error().toStdString();
    EXPECT_EQ(a.value, jsonArray(R"([{"$2":"two","$1":"one","joined":"twoone"}])"));
}

struct Binding {
    const char* json; // one value as the bridge parses it
    const char* type;
    const char* back;
};

void PrintTo(const Binding& b, std::ostream* os) {
    *os << b.json;
}

class BoundValue : public SqlServiceTest, public ::testing::WithParamInterface<Binding> {};

TEST_P(BoundValue, KeepsItsJsonType) {
    ASSERT_TRUE(load().ok);
    const QJsonArray values = jsonArray((std::string("[") + GetParam().json + "]").c_str());
    const Answer a = select("SELECT typeof($1) AS type, $1 AS back", values);
    ASSERT_TRUE(a.ok) << a.error().toStdString();
    EXPECT_EQ(a.value[0]["type"].toString(), QString::fromUtf8(GetParam().type));
    EXPECT_EQ(a.value[0]["back"], jsonArray((std::string("[") + GetParam().back + "]").c_str())[0]);
}

INSTANTIATE_TEST_SUITE_P(
    SqlService, BoundValue,
    ::testing::Values(Binding{"9007199254740991", "integer", "9007199254740991"},
                      Binding{"-5", "integer", "-5"}, Binding{"1.5", "real", "1.5"},
                      Binding{"1e300", "real", "1e300"}, Binding{"\"7\"", "text", "\"7\""},
                      Binding{"true", "integer", "1"}, Binding{"false", "integer", "0"},
                      Binding{"null", "null", "null"}));

constexpr const char* kTokenizerRefused =
    "the function fts3_tokenizer is not allowed: it reads and sets native pointers";

struct Refusal {
    const char* query;
    const char* values;
    const char* error;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.query;
}

class RefusedStatement : public SqlServiceTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedStatement, FailsWithAPlainError) {
    ASSERT_TRUE(load().ok);
    ASSERT_TRUE(execute("CREATE TABLE t (v)").ok);
    const QString query = QString::fromUtf8(GetParam().query).replace("%1", dataHome_.path());
    const Answer a = execute(query, jsonArray(GetParam().values));
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error(), QString::fromUtf8(GetParam().error));
    EXPECT_EQ(filesUnder(dataHome_.path()).filter("other"), QStringList());
    EXPECT_TRUE(
        select("SELECT name FROM sqlite_master WHERE name = 'u'").value.toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SqlService, RefusedStatement,
    ::testing::Values(
        Refusal{"ATTACH DATABASE '%1/other.sqlite' AS other", "[]", "not authorized"},
        Refusal{"SELECT load_extension('%1/other.so')", "[]", "not authorized"},
        Refusal{"SELECT hex(fts3_tokenizer('simple'))", "[]", kTokenizerRefused},
        Refusal{"PRAGMA writable_schema = ON", "[]",
                "PRAGMA writable_schema is not allowed: the schema is changed only by statements"},
        Refusal{"PRAGMA temp_store_directory = '%1'", "[]",
                "PRAGMA temp_store_directory is not allowed: the database stays in its own folder"},
        Refusal{"PRAGMA Data_Store_Directory = '%1'", "[]",
                "PRAGMA data_store_directory is not allowed: the database stays in its own folder"},
        Refusal{"PRAGMA trusted_schema = ON", "[]",
                "PRAGMA trusted_schema is not allowed; allowed pragmas: journal_mode, synchronous"},
        Refusal{"SELECT * FROM pragma_table_info('t')", "[]",
                "PRAGMA table_info is not allowed; allowed pragmas: journal_mode, synchronous"},
        Refusal{"SELECT * FROM nope", "[]", "no such table: nope"},
        Refusal{"SELECT $1, $2", "[1]", "parameter $2 has no value (1 given)"},
        Refusal{"SELECT ?", "[1]", "parameter ? is not of the form $N"},
        Refusal{"SELECT :v", "[1]", "parameter :v is not of the form $N"},
        Refusal{"INSERT INTO t VALUES ($1)", "[[1]]",
                "value $1 is an array or object; bind text, numbers, booleans or null"},
        Refusal{"CREATE TABLE u (v); SELECT 1", "[]", "the query holds more than one statement"},
        Refusal{" -- nothing", "[]", "the query holds no statement"},
        Refusal{"INSERT INTO t (rowid) VALUES (-9007199254740993)", "[]",
                "integer -9007199254740993 in the last insert id is beyond 2^53 and cannot be "
                "passed on exactly"}));

// Registering a chosen pointer as a tokenizer and then using it calls through that pointer.
TEST_F(SqlServiceTest, ATokenizerPointerCanNeitherBeReadNorPlanted) {
    ASSERT_TRUE(load().ok);
    EXPECT_EQ(execute("SELECT fts3_tokenizer('evil', X'4141414141414141')").error(),
              kTokenizerRefused);
    ASSERT_TRUE(execute("CREATE VIEW leak AS SELECT fts3_tokenizer('simple') AS p").ok);
    // Outside the schema's trust the view may not call it at all.
    EXPECT_EQ(select("SELECT p FROM leak").error(), "unsafe use of fts3_tokenizer()");
    EXPECT_EQ(execute("CREATE VIRTUAL TABLE v USING fts3(tokenize=evil)").error(),
              "unknown tokenizer: evil");
    EXPECT_EQ(select("SELECT 1 AS one").value, jsonArray(R"([{"one":1}])"));
}

// The host's own pragmas stay allowed; what they could weaken stays in place.
TEST_F(SqlServiceTest, AllowedPragmasCannotTurnTheJournalOff) {
    ASSERT_TRUE(load().ok);
    EXPECT_TRUE(execute("PRAGMA synchronous = NORMAL").ok);
    EXPECT_TRUE(execute("PRAGMA journal_mode = OFF").ok);
    const Answer mode = select("SELECT journal_mode FROM pragma_journal_mode");
    EXPECT_EQ(mode.value, jsonArray(R"([{"journal_mode":"wal"}])")) << mode.error().toStdString();
}

TEST_F(SqlServiceTest, SelectRunsReadOnlyStatementsAndKeepsIntegersExact) {
    ASSERT_TRUE(load().ok);
    ASSERT_TRUE(execute("CREATE TABLE t (v)").ok);
    ASSERT_TRUE(execute("INSERT INTO t VALUES (9007199254740992), (-9007199254740992)").ok);
    EXPECT_EQ(select("DELETE FROM t").error(), "select runs read-only statements; use execute");
    EXPECT_EQ(select("SELECT v FROM t ORDER BY v;  ").value,
              jsonArray("[{\"v\":-9007199254740992},{\"v\":9007199254740992}]"));
    EXPECT_EQ(select("SELECT v + 1 AS v FROM t ORDER BY v DESC").error(),
              "integer 9007199254740993 in column `v` is beyond 2^53 and cannot be passed on "
              "exactly");
}

TEST_F(SqlServiceTest, CallsFromTwoWindowsRunInTheOrderSent) {
    ASSERT_TRUE(load().ok);
    ASSERT_TRUE(execute("CREATE TABLE t (v INTEGER)").ok);
    std::vector<std::shared_ptr<Answer>> answers;
    std::vector<int> answeredAt;
    for (int i = 0; i < 60; ++i) {
        const QString window = i % 2 ? QStringLiteral("toast") : QStringLiteral("main");
        const QJsonObject args =
            i % 3 == 2 ? QJsonObject{{"db", kDb}, {"query", "SELECT COUNT(*) AS n FROM t"}}
                       : QJsonObject{{"db", kDb},
                                     {"query", "INSERT INTO t (v) VALUES ($1)"},
                                     {"values", QJsonArray{i}}};
        answers.push_back(send(i % 3 == 2 ? "sql|select" : "sql|execute", args, window));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.back()->done; }, 10000));

    int inserted = 0;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(answers[i]->ok) << i << answers[i]->error().toStdString();
        if (i % 3 == 2)
            EXPECT_EQ(rowObjects(answers[i]->value)[0].toObject()["n"].toInteger(), inserted) << i;
        else
            ++inserted;
    }
    QList<qint64> expected;
    for (int i = 0; i < 60; ++i)
        if (i % 3 != 2)
            expected << i;
    EXPECT_EQ(ids(select("SELECT v FROM t ORDER BY rowid").value, "v"), expected);
}

TEST_F(SqlServiceTest, CloseEndsTheConnectionAndLoadOpensItAgain) {
    ASSERT_TRUE(load().ok);
    ASSERT_TRUE(execute("CREATE TABLE t (v)").ok);
    const auto queued = send("sql|execute", {{"db", kDb}, {"query", "INSERT INTO t VALUES (1)"}});
    EXPECT_TRUE(call("sql|close", {{"db", kDb}}).ok);
    EXPECT_TRUE(queued->ok); // what was queued before the close still ran

    EXPECT_EQ(execute("SELECT 1").error(), "database sqlite:ombrix.sqlite is not loaded");
    EXPECT_EQ(call("sql|close", {{"db", kDb}}).error(),
              "database sqlite:ombrix.sqlite is not loaded");
    ASSERT_TRUE(load().ok);
    EXPECT_EQ(select("SELECT v FROM t").value, jsonArray(R"([{"v":1}])"));
    EXPECT_TRUE(call("sql|close", {}).ok);
    EXPECT_EQ(select("SELECT 1").error(), "database sqlite:ombrix.sqlite is not loaded");
}

// A batch is one transaction: a failing statement leaves no row of it behind.
TEST_F(MessageTableTest, ABatchIsAllOrNothing) {
    const auto statement = [](qint64 id, const QString& date) {
        return QJsonObject{{"query", kInsert},
                           {"values", QJsonArray{id, 7, "t", "b", 5, date, QJsonValue::Null}}};
    };
    const Answer stored =
        call("sql|batch", {{"db", kDb},
                           {"statements", QJsonArray{statement(1, "2024-01-01T00:00:00Z"),
                                                     statement(2, "2024-01-02T00:00:00Z")}}});
    ASSERT_TRUE(stored.ok) << stored.error().toStdString();
    EXPECT_EQ(stored.value, jsonArray(R"([{"rowsAffected":1,"lastInsertId":1},)"
                                      R"({"rowsAffected":1,"lastInsertId":2}])"));

    // The second statement fails: the first one of this batch must not stay.
    const Answer broken = call(
        "sql|batch", {{"db", kDb},
                      {"statements", QJsonArray{statement(6, "2024-01-06T00:00:00Z"),
                                                QJsonObject{{"query", "DELETE FROM nowhere"}}}}});
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.error(), "statement 2 of the batch: no such table: nowhere");
    EXPECT_EQ(ids(select("SELECT id FROM messages ORDER BY id").value), (QList<qint64>{1, 2}));

    // The connection is usable again afterwards, in and out of batches.
    EXPECT_TRUE(insert(8, "2024-01-08T00:00:00Z").ok);
    EXPECT_TRUE(call("sql|batch", {{"db", kDb}, {"statements", QJsonArray{statement(9, "d")}}}).ok);
    EXPECT_EQ(count(), 4);
}

TEST_F(SqlServiceTest, ABatchOfMalformedStatementsIsRefusedBeforeItRuns) {
    ASSERT_TRUE(load().ok);
    for (const QJsonValue& statements :
         {QJsonValue(QJsonArray{"SELECT 1"}), QJsonValue(QJsonArray{QJsonObject{{"values", 1}}}),
          QJsonValue("SELECT 1")}) {
        const Answer a = call("sql|batch", {{"db", kDb}, {"statements", statements}});
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.error().startsWith("invalid args `")) << a.error().toStdString();
    }
}

} // namespace
