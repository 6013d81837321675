#pragma once

#include "core/arg_reader.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>

#include <utility>

namespace framework {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Reads a page's header list, `[[name, value], ...]`; an absent key is an empty list. Names must
// be HTTP tokens and values must not break the line, so a page cannot inject a header. The
// refusal never repeats a header: it may carry a secret.
Result<HeaderList> readHeaderList(const ArgReader& args, const QString& key);

// Sets the headers on the request as given; an empty value is sent empty, and a repeated name is
// joined into one header with ", ".
void applyHeaders(QNetworkRequest& request, const HeaderList& headers);

} // namespace framework
