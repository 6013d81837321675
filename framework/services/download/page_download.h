#pragma once

#include "core/page_resources.h"
#include "core/reply.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEnginePage;

namespace framework {

// One save a page asked for. It waits for the engine's download of its URL from that page, which
// the service then hands it with the folder and the free name to save under, and answers once:
// {path, fileName} of the file written, or why nothing was (refused, cancelled, failed, or no
// download came).
class PageDownload : public PageResource {
    Q_OBJECT
public:
    PageDownload(QWebEnginePage* page, QUrl url, QString fileName, Reply reply, QObject* parent);

    // Whether `request` is the engine's download that this save waits for.
    bool awaits(QWebEngineDownloadRequest& request) const;
    // The name it saves under; until it starts, the name the page asked for.
    QString fileName() const { return fileName_; }
    bool started() const { return request_ != nullptr; }

    void start(QWebEngineDownloadRequest* request, const QString& folder, const QString& fileName);
    void fail(const QString& error);
    void discard() override; // cancels the download without an answer: its page is gone

signals:
    void finished();

private:
    void onFinished();
    void end();

    QPointer<QWebEnginePage> page_;
    QUrl url_;
    QString fileName_;
    Reply reply_;
    QPointer<QWebEngineDownloadRequest> request_;
    QTimer deadline_;
    bool ended_ = false;
};

} // namespace framework
