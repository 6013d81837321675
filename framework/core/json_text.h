#pragma once

#include <QJsonValue>
#include <QString>

namespace framework {

// Any JSON value, scalars included, as compact JSON text; undefined becomes "null".
QString toJsonText(const QJsonValue& value);

} // namespace framework
