#include "sql_values.h"

#include <QCborValue>
#include <QJsonArray>

#include <sqlite3.h>

namespace framework::sql {

namespace {

constexpr qint64 kExactLimit = qint64(1) << 53; // page numbers are doubles

QString lastError(sqlite3_stmt* stmt) {
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
}

std::optional<QString> bindOne(sqlite3_stmt* stmt, int index, const QJsonValue& value,
                               qsizetype position) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case QJsonValue::Bool:
        rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QJsonValue::Double: {
        const QCborValue number = QCborValue::fromJsonValue(value);
        rc = number.isInteger() ? sqlite3_bind_int64(stmt, index, number.toInteger())
                                : sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    }
    case QJsonValue::String: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QStringLiteral("value $%1 is an array or object; bind text, numbers, booleans or "
                              "null")
            .arg(position);
    }
    if (rc != SQLITE_OK)
        return lastError(stmt);
    return std::nullopt;
}

// The value number N of a parameter named "$N", or 0 for any other name.
qsizetype positionOf(const char* name) {
    if (!name || name[0] != '$' || name[1] < '1' || name[1] > '9')
        return 0;
    bool ok = false;
    const qsizetype n = QByteArray(name + 1).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

std::optional<QString> bindValues(sqlite3_stmt* stmt, const QJsonArray& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray name = "$" + QByteArray::number(i + 1);
        const int index = sqlite3_bind_parameter_index(stmt, name.constData());
        if (index == 0)
            continue;
        if (auto error = bindOne(stmt, index, values.at(i), i + 1))
            return error;
    }
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(stmt, index);
        const qsizetype position = positionOf(name);
        if (position == 0)
            return QStringLiteral("parameter %1 is not of the form $N")
                .arg(name ? QString::fromUtf8(name) : QStringLiteral("?"));
        if (position > values.size())
            return QStringLiteral("parameter %1 has no value (%2 given)")
                .arg(QString::fromUtf8(name))
                .arg(values.size());
    }
    return std::nullopt;
}

Result exactInteger(qint64 value, const QString& what) {
    if (value > kExactLimit || value < -kExactLimit)
        return Result::failure(
            QStringLiteral("integer %1 in %2 is beyond 2^53 and cannot be passed on exactly")
                .arg(value)
                .arg(what));
    return Result::success(QJsonValue(value));
}

Result rowValues(sqlite3_stmt* stmt) {
    QJsonArray row;
    const int columns = sqlite3_column_count(stmt);
    const auto nameOf = [stmt](int i) { return QString::fromUtf8(sqlite3_column_name(stmt, i)); };
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(stmt, i);
            if (value > kExactLimit || value < -kExactLimit)
                return exactInteger(value, QStringLiteral("column `%1`").arg(nameOf(i)));
            row.append(qint64(value));
            break;
        }
        case SQLITE_FLOAT:
            row.append(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.append(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
            break;
        }
        case SQLITE_BLOB:
            return Result::failure(
                QStringLiteral("column `%1` holds a blob, which cannot be read as JSON")
                    .arg(nameOf(i)));
        default:
            row.append(QJsonValue::Null);
            break;
        }
    }
    return Result::success(row);
}

} // namespace framework::sql
