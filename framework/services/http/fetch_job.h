#pragma once

#include "core/page_resources.h"
#include "core/reply.h"
#include "header_list.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace framework {

struct FetchRequest {
    QByteArray method;
    QUrl url;
    HeaderList headers;
    std::optional<QByteArray> body;
    QStringList scope;                            // a redirect must stay inside it too
    std::chrono::milliseconds transferTimeout{0}; // without data
    std::chrono::milliseconds wholeTimeout{0};    // from the first byte sent to the answer
    qint64 maxBodyBytes = 0;
};

// One page request in flight. It answers its Reply exactly once: the response (any status; the
// body as text when it is UTF-8, else as Base64), or an error text. TLS errors are never ignored.
// Redirects are followed here, one request per hop: a request that carries a header of its own
// (beyond the safelisted ones) may hold a credential, so it follows them only within its origin;
// no request follows one from https to http or out of the scope. A body longer than the cap is
// not read on; a request still running after its whole time-out is aborted.
class FetchJob : public PageResource {
    Q_OBJECT
public:
    static constexpr int kMaxRedirects = 10;

    FetchJob(QNetworkAccessManager& network, FetchRequest request, Reply reply, QObject* parent);

    void cancel();           // answers "request cancelled"
    void discard() override; // aborts without an answer: nobody is left to read it

signals:
    void finished();

private:
    void send(const QUrl& url);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    std::optional<QUrl> redirectTarget() const;
    bool mayRedirect(const QUrl& from, const QUrl& to) const;
    void answerResponse();
    void answerError(const QString& error);
    void tooLarge(qint64 bytes);
    void stop(const QString& error); // answers `error` unless answered, and aborts
    void abortReply();

    QNetworkAccessManager& network_;
    FetchRequest request_;
    Reply reply_;
    QPointer<QNetworkReply> current_;
    QByteArray body_;
    QTimer deadline_;
    int hops_ = 0;
    bool answered_ = false;
};

} // namespace framework
