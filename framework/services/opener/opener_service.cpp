#include "opener_service.h"
#include "core/errors.h"

#include "url_scope.h"

#include "core/application.h"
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
const QString kOpenPath = QStringLiteral("opener|open_path");
const QString kReveal = QStringLiteral("opener|reveal_item_in_dir");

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
} // namespace

OpenerService::OpenerService(OpenFn open)
    : open_(open ? std::move(open) : OpenFn(&QDesktopServices::openUrl)) {}

QList<Permission> OpenerService::permissions() const {
    return {{QStringLiteral("opener:default"), {kOpenUrl, kReveal}},
            {QStringLiteral("opener:allow-open-path"), {kOpenPath}}};
}

void OpenerService::attach(Application& app) {
    app_ = &app;
    app.setExternalOpener([this](const QUrl& url) {
        if (mayOpenExternally(url))
            open_(url);
        else
            qInfo("opener: dropped a new-window request outside the opener's scope");
    });
    QFile script(QStringLiteral(":/framework/link-interception.js"));
    if (script.open(QIODevice::ReadOnly))
        app.addPageScript(QString::fromUtf8(script.readAll()));
    else
        qWarning("opener: link interception script missing from the resources");
}

bool OpenerService::mayOpenExternally(const QUrl& url) const {
    // The request carries no window, so any window that may open URLs decides.
    for (const WindowConfig& window : app_->context().config.windows) {
        if (app_->permissions().allows(window.label, kOpenUrl) &&
            urlInScope(url, scopeOrDefault(app_->permissions().scope(window.label, kOpenUrl))))
            return true;
    }
    return false;
}

void OpenerService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == kOpenUrl)
        return openUrl(inv, reply);
    if (inv.command == kOpenPath)
        return openPath(inv, reply);
    if (inv.command == kReveal)
        return revealItem(inv, reply);
    reply.fail(commandNotFound(inv.command));
}

void OpenerService::openUrl(const Invocation& inv, const Reply& reply) {
    const ArgReader args(inv);
    const QUrl url(args.text(QStringLiteral("url")), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        args.reject(QStringLiteral("url"), QStringLiteral("not an absolute URL"));
    if (!urlInScope(url, scopeOrDefault(inv.scope)))
        return reply.fail(QStringLiteral("the opener's scope does not allow this URL"));
    if (!open_(url))
        return reply.fail(QStringLiteral("no application could open the URL"));
    reply.ok();
}

void OpenerService::openPath(const Invocation& inv, const Reply& reply) {
    const QString path = ArgReader(inv).text(QStringLiteral("path"));
    if (!isDownloadsFolder(path))
        return reply.fail(
            QStringLiteral("the opener may only open the Downloads folder, not %1").arg(path));
    if (!open_(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath())))
        return reply.fail(QStringLiteral("no application could open %1").arg(path));
    reply.ok();
}

void OpenerService::revealItem(const Invocation& inv, const Reply& reply) {
    const QString path = ArgReader(inv).text(QStringLiteral("path"));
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
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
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
