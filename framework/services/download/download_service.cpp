#include "download_service.h"

#include "download_rules.h"
#include "page_download.h"

#include "core/arg_reader.h"
#include "core/paths.h"
#include "core/web_window.h"

#include <QDebug>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace framework {

QList<Command> DownloadService::commands() {
    return {row(this, "save", {QStringLiteral("download:default")}, &DownloadService::save)};
}

void DownloadService::attach(ServiceContext& context) {
    context.onWindowCreated(this, [this](WebWindow& window) {
        connect(window.page()->profile(), &QWebEngineProfile::downloadRequested, this,
                &DownloadService::onDownloadRequested, Qt::UniqueConnection);
    });
}

void DownloadService::save(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto text = args.text(QStringLiteral("url"));
    const auto fileName = args.text(QStringLiteral("fileName"));
    if (args.refused(reply))
        return;
    const QUrl url(*text, QUrl::StrictMode);
    const QString origin = context().appContext().config.scheme + QStringLiteral("://localhost");
    if (!url.isValid() || !download::isPagesOwnData(url, origin))
        return reply.fail(QStringLiteral("only a data: URL or a blob: URL of the page's own "
                                         "origin can be saved"));
    if (!paths::isPlainFileName(*fileName))
        return reply.fail(
            QStringLiteral("the file name must be a plain name without folder separators: %1")
                .arg(*fileName));
    WebWindow* window = context().window(call.window);
    if (!window || window->pageId() != call.page)
        return reply.fail(QStringLiteral("the page that asked is gone"));

    auto* save = new PageDownload(window->page(), url, *fileName, reply, this);
    context().pageResources().add({call.window, call.page}, name(), nextId_++, save);
    connect(save, &PageDownload::finished, this, [this, save] {
        saves_.removeAll(save);
        save->deleteLater();
    });
    saves_.append(save);
    window->page()->download(url, *fileName);
}

QStringList DownloadService::namesInFlight() const {
    QStringList names;
    for (const QPointer<PageDownload>& save : saves_)
        if (save && save->started())
            names.append(save->fileName());
    return names;
}

void DownloadService::onDownloadRequested(QWebEngineDownloadRequest* request) {
    PageDownload* save = nullptr;
    for (const QPointer<PageDownload>& candidate : saves_)
        if (candidate && candidate->awaits(*request))
            save = candidate;
    if (!save) {
        qInfo("download: refused a download that no page asked the host to save");
        return request->cancel();
    }
    const QString folder = paths::downloadDir();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        request->cancel();
        return save->fail(QStringLiteral("could not make the Downloads folder %1").arg(folder));
    }
    const auto fileName = download::unusedFileName(QDir(folder), save->fileName(), namesInFlight());
    if (!fileName) {
        request->cancel();
        return save->fail(
            QStringLiteral("no free file name for %1 in %2").arg(save->fileName(), folder));
    }
    save->start(request, folder, *fileName);
}

} // namespace framework
