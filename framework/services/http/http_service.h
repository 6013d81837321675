#pragma once

#include "core/service.h"

#include <chrono>

class QNetworkAccessManager;

namespace framework {

// HTTP requests for pages: `http|fetch` sends one request to an http or https URL inside the
// capability's scope and answers the response whatever its status; `http|cancel` stops one.
// The page names each request with an id of its own, so it can cancel it before the answer.
class HttpService : public Service {
    Q_OBJECT
public:
    // A body longer than this is refused unless the page asks for less.
    static constexpr qint64 kDefaultMaxBodyBytes = 32 * 1024 * 1024;

    // A transfer that receives nothing for this long fails, so a stalled server cannot hold a
    // request forever.
    explicit HttpService(std::chrono::milliseconds transferTimeout = std::chrono::seconds(30));

    QString name() const override { return QStringLiteral("http"); }
    QList<Command> commands() override;

private:
    void fetch(const Invocation& call, const Reply& reply);
    void cancel(const Invocation& call, const Reply& reply);

    std::chrono::milliseconds transferTimeout_;
    QNetworkAccessManager* network_;
};

} // namespace framework
