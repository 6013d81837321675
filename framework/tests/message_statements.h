#pragma once

// The statements the page's message store runs, read from the page's own statement file, as a
// realistic workload for the SQL service's tests and benchmark.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace message_statements {

inline const QJsonObject& all() {
    static const QJsonObject statements = [] {
        QFile file(QStringLiteral(MESSAGE_STATEMENTS_FILE));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", MESSAGE_STATEMENTS_FILE);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return statements;
}

inline QString statement(const char* name) {
    const QString text = all().value(QLatin1String(name)).toString();
    if (text.isEmpty())
        qFatal("no statement %s in %s", name, MESSAGE_STATEMENTS_FILE);
    return text;
}

inline const QStringList kSchema = [] {
    QStringList out;
    for (const QJsonValue& v : all().value(QStringLiteral("schema")).toArray())
        out << v.toString();
    return out;
}();
inline const QString kInsert = statement("insert");
inline const QString kLoadRecent = statement("loadRecent");
inline const QString kLoadOlder = statement("loadOlder");
inline const QString kDeleteMessage = statement("deleteMessage");
inline const QString kDeleteReadState = statement("deleteReadState");
inline const QString kPruneDays = statement("pruneDays");
inline const QString kPruneCount = statement("pruneCount");
inline const QString kPruneReadState = statement("pruneReadState");
inline const QString kCount = statement("count");
inline const QString kOldest = statement("oldest");
inline const QString kStoredDates = statement("storedDates");
inline const QString kDeleteAllMessages = statement("deleteAllMessages");
inline const QString kDeleteAllReadState = statement("deleteAllReadState");

} // namespace message_statements
