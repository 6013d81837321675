#pragma once

#include "core/service.h"

#include <QPointer>

#include <chrono>
#include <map>
#include <tuple>

class QNetworkAccessManager;

namespace framework {

class FetchJob;

// HTTP requests for pages: `http|fetch` sends one request to an http or https URL inside the
// capability's scope and answers the response whatever its status; `http|cancel` stops one.
// The page names each request with an id of its own, so it can cancel it before the answer.
class HttpService : public Service {
    Q_OBJECT
public:
    // A transfer that receives nothing for this long fails, so a stalled server cannot hold a
    // request forever.
    explicit HttpService(std::chrono::milliseconds transferTimeout = std::chrono::seconds(30));

    QString name() const override { return QStringLiteral("http"); }
    QList<Permission> permissions() const override;
    void invoke(const Invocation& inv, const Reply& reply) override;
    void pageGone(const QString& window, quint64 page) override;

private:
    using Key = std::tuple<QString, quint64, quint32>; // window, page, request id

    void fetch(const Invocation& inv, const Reply& reply);
    void cancel(const Invocation& inv, const Reply& reply);

    std::chrono::milliseconds transferTimeout_;
    QNetworkAccessManager* network_;
    std::map<Key, QPointer<FetchJob>> jobs_;
};

} // namespace framework
