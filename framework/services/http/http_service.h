#pragma once

#include "core/service.h"

#include <chrono>

class QNetworkAccessManager;

namespace framework {

// A stalled server or a body that trickles in cannot hold a request forever: a transfer fails
// after `silence` without data, and a whole request (redirects included) after `whole`, unless the
// page asks for less.
struct HttpTimeouts {
    std::chrono::milliseconds silence = std::chrono::seconds(30);
    std::chrono::milliseconds whole = std::chrono::seconds(120);
};

// HTTP requests for pages: `http|fetch` sends one request to an http or https URL inside the
// capability's scope and answers the response whatever its status; `http|cancel` stops one.
// The page names each request with an id of its own, so it can cancel it before the answer.
class HttpService : public Service {
    Q_OBJECT
public:
    // A body longer than this is refused unless the page asks for less.
    static constexpr qint64 kDefaultMaxBodyBytes = 32 * 1024 * 1024;

    explicit HttpService(HttpTimeouts timeouts = {});

    QString name() const override { return QStringLiteral("http"); }
    QList<Command> commands() override;

protected:
    void attach(ServiceContext& context) override;

private:
    void fetch(const Invocation& call, const Reply& reply);
    void cancel(const Invocation& call, const Reply& reply);

    HttpTimeouts timeouts_;
    QNetworkAccessManager* network_;
};

} // namespace framework
