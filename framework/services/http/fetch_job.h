#pragma once

#include "core/reply.h"
#include "header_list.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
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
    QStringList scope; // a redirect must stay inside it too
    std::chrono::milliseconds transferTimeout{0};
};

// One page request in flight. It answers its Reply exactly once: the response (any status, the
// body as text), or an error text. TLS errors are never ignored. A request that carries a header
// of its own (beyond the safelisted ones) may hold a credential, so it follows redirects only
// within its origin; no request follows one from https to http or out of the scope.
class FetchJob : public QObject {
    Q_OBJECT
public:
    FetchJob(QNetworkAccessManager& network, FetchRequest request, Reply reply, QObject* parent);

    void cancel();  // answers "request cancelled"
    void discard(); // aborts without an answer: nobody is left to read it

signals:
    void finished();

private:
    void onRedirected(const QUrl& target);
    void onFinished();
    bool mayRedirect(const QUrl& from, const QUrl& to) const;
    void answerResponse(const QByteArray& body);
    void answerError(const QString& error);
    void abortReply();

    FetchRequest request_;
    Reply reply_;
    QPointer<QNetworkReply> network_;
    bool answered_ = false;
};

} // namespace framework
