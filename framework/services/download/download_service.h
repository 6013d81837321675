#pragma once

#include "core/service.h"

#include <QList>
#include <QPointer>

class QWebEngineDownloadRequest;

namespace framework {

class PageDownload;

// Saves what a page made into the user's Downloads folder through the engine's own download:
// `download|save {url, fileName}` takes a data: URL or a blob: URL of the page's own origin and a
// plain file name, and answers {path, fileName} of the file written, under another name when that
// one is taken (nothing is overwritten), or why nothing was written. Every download that no save
// asked for (a link the page follows, another window's, another origin's) is refused.
class DownloadService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("download"); }
    QList<Command> commands() override;

protected:
    void attach(ServiceContext& context) override;

private:
    void save(const Invocation& call, const Reply& reply);
    void onDownloadRequested(QWebEngineDownloadRequest* request);
    // The names that saves still being written hold in the folder.
    QStringList namesInFlight() const;

    QList<QPointer<PageDownload>> saves_;
    quint32 nextId_ = 1;
};

} // namespace framework
