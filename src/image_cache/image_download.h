#pragma once

#include "download_timeouts.h"
#include "outcome.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct DownloadLimits {
    qint64 maxBytes = 0;
    DownloadTimeouts timeouts;
    int maxRedirects = 5;
};

// One image download. It follows redirects itself and checks the host of every request it sends,
// also on the addresses a name resolves to; it refuses an announced length over the cap before
// the body comes and stops reading one byte past the cap, and it ends when a server falls silent
// and when the whole download takes too long. `done` is called exactly once, and the
// download then deletes itself; deleting it before aborts it without an answer.
class ImageDownload : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Outcome<QByteArray>&)>;

    ImageDownload(QNetworkAccessManager& network, QUrl url, std::optional<QString> trustedHost,
                  DownloadLimits limits, Done done, QObject* parent);
    ~ImageDownload() override;

    void start();

private:
    void visit(const QUrl& url);
    void send(const QUrl& url);
    bool acceptHead(); // false when the response was refused or redirected
    void readAvailable();
    void onReadyRead();
    void onFinished();
    void follow(const QUrl& target);
    void finish(const Outcome<QByteArray>& outcome);
    void fail(const QString& error) { finish(Outcome<QByteArray>::failure(error)); }
    void dropReply();
    QString tooLarge(qint64 bytes) const;

    QNetworkAccessManager& network_;
    const QUrl url_;
    const std::optional<QString> trustedHost_;
    const DownloadLimits limits_;
    Done done_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    int lookupId_ = -1;
    int redirects_ = 0;
    bool headSeen_ = false;
    bool finished_ = false;
    QByteArray body_;
};
