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

// What the system's handler may be given: an absolute URL in the scope, with no user name or
// password in it (the handler would pass them on, and they would show in its address bar).
std::optional<QString> urlRefusal(const QUrl& url, const QStringList& scope) {
    if (!url.userInfo().isEmpty())
        return QStringLiteral("the opener does not open URLs that carry a user name or password");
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
    context.handleNewWindowRequests([this](const QUrl& url) {
        if (mayOpenExternally(url))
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

bool OpenerService::mayOpenExternally(const QUrl& url) const {
    // The request carries no window, so any window that may open URLs decides.
    for (const WindowConfig& window : context().appContext().config.windows) {
        const std::optional<QStringList> scope = context().grant(window.label, kOpenUrl);
        if (scope && !urlRefusal(url, *scope))
            return true;
    }
    return false;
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
