#pragma once

#include "outcome.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace framework::updater {

struct FetchLimits {
    qint64 maxBytes;
    std::chrono::milliseconds stallTimeout; // without any data
    std::chrono::milliseconds totalTimeout;
};

struct HttpsAnswer {
    int status = 0;
    QByteArray body;
};

// One GET of an https URL into memory. The server's certificate is checked against `tls`'s
// certificate authorities and no TLS error is ignored; redirects stay on https; an answer over
// `limits.maxBytes` or slower than its time-outs fails. `done` runs once, later, unless the
// object is destroyed first; the object then deletes itself. A URL that is not https fails
// without a request. It must go before the network manager it runs on.
class HttpsGet : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Outcome<HttpsAnswer>)>;

    HttpsGet(QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls,
             FetchLimits limits, Done done, QObject* parent);
    ~HttpsGet() override;

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(QString error);
    void finish(Outcome<HttpsAnswer> outcome);

    FetchLimits limits_;
    Done done_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    QTimer deadline_;
    QString abortReason_; // set when this object aborted the transfer
};

} // namespace framework::updater
