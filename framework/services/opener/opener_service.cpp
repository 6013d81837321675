#include "opener_service.h"

#include "url_scope.h"

#include "core/arg_reader.h"
#include "core/paths.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

namespace framework {

namespace {
const QString kOpenUrl = QStringLiteral("opener|open_url");

// Only the folder itself: opening a file in it would run whatever was downloaded.
bool isDownloadsFolder(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        return false;
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(paths::downloadDir()).canonicalFilePath();
}

QStringList scopeOrDefault(const QStringList& scope) {
    return scope.isEmpty() ? defaultUrlScope() : scope;
}

// A mail program attaches the file that an "attach" or "attachment" field names: a link could
// send a local file away.
bool asksForAttachment(const QUrl& url) {
    if (url.scheme() != QLatin1String("mailto"))
        return false;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key.compare(QLatin1String("attach"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("attachment"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What the system's handler may be given: an absolute URL in the scope, with no user name or
// password in it (the handler would pass them on, and they would show in its address bar), and
// no mail attachment.
std::optional<QString> urlRefusal(const QUrl& url, const QStringList& scope) {
    if (!url.userInfo().isEmpty())
        return QStringLiteral("the opener does not open URLs that carry a user name or password");
    if (asksForAttachment(url))
        return QStringLiteral("the opener does not open mail links that attach a file");
    if (!urlInScope(url, scopeOrDefault(scope)))
        return QStringLiteral("the opener's scope does not allow this URL");
    return std::nullopt;
}
} // namespace

OpenerService::OpenerService(OpenFn open)
    : open_(open ? std::move(open) : OpenFn(&QDesktopServices::openUrl)) {}

QList<Command> OpenerService::commands() {
    const QStringList grant{QStringLiteral("opener:default")};
    // The scope judges a URL the command's own reading has found well formed.
    const ScopeRule urlScope = [](const Invocation& call) -> std::optional<QString> {
        const QUrl url(call.args.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            return std::nullopt;
        return urlRefusal(url, call.scope);
    };
    return {row(this, "open_url", grant, &OpenerService::openUrl, urlScope),
            row(this, "reveal_item_in_dir", grant, &OpenerService::revealItem),
            row(this, "open_path", {QStringLiteral("opener:allow-open-path")},
                &OpenerService::openPath)};
}

void OpenerService::attach(ServiceContext& context) {
    context.handleNewWindowRequests([this](const QString& window, const QUrl& url) {
        if (mayOpenExternally(window, url))
            open_(url);
        else
            qInfo("opener: dropped a new-window request outside the opener's scope");
    });
    QFile script(QStringLiteral(":/framework/link-interception.js"));
    if (script.open(QIODevice::ReadOnly))
        context.addPageScript(QString::fromUtf8(script.readAll()));
    else
        qWarning("opener: link interception script missing from the resources");
}

bool OpenerService::mayOpenExternally(const QString& window, const QUrl& url) const {
    // As if the window that asked had called open_url: its own grant decides.
    const std::optional<QStringList> scope = context().grant(window, kOpenUrl);
    return scope && !urlRefusal(url, *scope);
}

void OpenerService::openUrl(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto text = args.text(QStringLiteral("url"));
    const QUrl url(text ? *text : QString(), QUrl::StrictMode);
    if (text && (!url.isValid() || url.isRelative()))
        args.refuse<QUrl>(QStringLiteral("url"), QStringLiteral("not an absolute URL"));
    if (args.refused(reply))
        return;
    if (!open_(url))
        return reply.fail(QStringLiteral("no application could open the URL"));
    reply.ok();
}

void OpenerService::openPath(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto text = args.text(QStringLiteral("path"));
    if (args.refused(reply))
        return;
    const QString path = *text;
    if (!isDownloadsFolder(path))
        return reply.fail(
            QStringLiteral("the opener may only open the Downloads folder, not %1").arg(path));
    if (!open_(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath())))
        return reply.fail(QStringLiteral("no application could open %1").arg(path));
    reply.ok();
}

void OpenerService::revealItem(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto text = args.text(QStringLiteral("path"));
    if (args.refused(reply))
        return;
    const QString path = *text;
    const QFileInfo item(path);
    if (!item.isAbsolute() || !item.exists())
        return reply.fail(QStringLiteral("no such file or folder: %1").arg(path));

    // Without a file manager that can select the item, its folder opens instead.
    const QUrl folder = QUrl::fromLocalFile(item.absolutePath());
    const OpenFn open = open_;
    auto openFolder = [open, folder, reply] {
        if (open(folder))
            reply.ok();
        else
            reply.fail(QStringLiteral("no application could open %1").arg(folder.toLocalFile()));
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolder();
    QDBusMessage showItems = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    showItems
        << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString(QUrl::FullyEncoded)}
        << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItems, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [openFolder, reply](QDBusPendingCallWatcher* w) {
                if (w->isError())
                    openFolder();
                else
                    reply.ok();
                w->deleteLater();
            });
}

} // namespace framework
