#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace framework::download {

// What a page may have saved: a data: URL, or a blob: URL that the page's own origin made (the
// application's, e.g. "ombrix://localhost"). Nothing that fetches from elsewhere.
bool isPagesOwnData(const QUrl& url, const QString& appOrigin);

// A name in `folder` that no file holds (a link counts, even one to nothing) and that `reserved`
// does not list: `name` itself, else "stem (1).ext", "stem (2).ext" and so on; nullopt when the
// first thousand are all taken.
std::optional<QString> unusedFileName(const QDir& folder, const QString& name,
                                      const QStringList& reserved);

} // namespace framework::download
