#include "bridge.h"

#include "application.h"
#include "application_access.h"
#include "web_window.h"

#include <QJsonObject>
#include <QPointer>

namespace framework {

Bridge::Bridge(WebWindow* window)
    : QObject(window)
    , window_(window) {}

QJsonDocument Bridge::outgoing(const QJsonValue& value) {
    return QJsonDocument(
        QJsonObject{{QStringLiteral("v"), value.isUndefined() ? QJsonValue() : value}});
}

QString Bridge::label() const {
    return window_->label();
}

void Bridge::invoke(int callId, const QString& name, const QJsonValue& args) {
    const quint64 page = window_->pageId();
    QPointer<Bridge> self(this);
    const Reply reply([self, callId, page](bool ok, const QJsonValue& value) {
        if (self && self->window_->pageId() == page)
            emit self->reply(callId, ok, outgoing(value));
    });
    // An error page or an about: document in the window is not the application's.
    if (!window_->showsAppPage()) {
        reply.fail(QStringLiteral("calls are only served to the application's own pages"));
        return;
    }
    if (!args.isObject()) {
        reply.fail(QStringLiteral("invalid args for command `%1`: not a JSON object").arg(name));
        return;
    }
    applicationOf(*window_).dispatch({window_->label(), name, args.toObject(), {}, page}, reply);
}

} // namespace framework
