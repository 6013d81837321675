#include "header_list.h"

#include <QRegularExpression>

namespace framework {

namespace {

bool isToken(const QString& name) {
    static const QRegularExpression token(QStringLiteral("^[!#$%&'*+\\-.^_`|~0-9A-Za-z]+$"));
    return token.match(name).hasMatch();
}

bool isFieldValue(const QString& value) {
    for (const QChar c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return false;
    return true;
}

} // namespace

Result<HeaderList> readHeaderList(const ArgReader& args, const QString& key) {
    if (!args.has(key))
        return HeaderList();
    const auto list = args.array(key);
    if (!list)
        return Result<HeaderList>::failure(list.error());
    HeaderList headers;
    for (const QJsonValue& entry : *list) {
        const QJsonArray pair = entry.toArray();
        if (!entry.isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
            return args.refuse<HeaderList>(
                key, QStringLiteral("expected a list of [name, value] text pairs"));
        const QString name = pair[0].toString();
        const QString value = pair[1].toString();
        if (!isToken(name) || !isFieldValue(value))
            return args.refuse<HeaderList>(key, QStringLiteral("header names must be tokens and "
                                                               "values must not hold line breaks"));
        headers.append({name.toLatin1(), value.toUtf8()});
    }
    return headers;
}

void applyHeaders(QNetworkRequest& request, const HeaderList& headers) {
    QList<QByteArray> names;
    QHash<QByteArray, QByteArray> values;
    for (const auto& [name, value] : headers) {
        const QByteArray folded = name.toLower();
        if (!values.contains(folded)) {
            names.append(name);
            values.insert(folded, value);
        } else {
            values[folded] += ", " + value;
        }
    }
    for (const QByteArray& name : names) {
        const QByteArray value = values.value(name.toLower());
        // A null value would remove the header; an empty one must still be sent.
        request.setRawHeader(name, value.isEmpty() ? QByteArray("") : value);
    }
}

} // namespace framework
