#include "bridge.h"

#include "application.h"
#include "application_access.h"
#include "json_text.h"
#include "web_window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace framework {

Bridge::Bridge(WebWindow* window)
    : QObject(window)
    , window_(window) {}

QString Bridge::label() const {
    return window_->label();
}

void Bridge::invoke(int callId, const QString& name, const QString& argsJson) {
    const quint64 page = window_->pageId();
    QPointer<Bridge> self(this);
    const Reply reply([self, callId, page](bool ok, const QJsonValue& value) {
        if (self && self->window_->pageId() == page)
            emit self->reply(callId, ok, toJsonText(value));
    });
    if (!window_->isAppOrigin(window_->url())) {
        reply.fail(QStringLiteral("calls are only served to the application's own pages"));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(argsJson.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        reply.fail(QStringLiteral("invalid args for command `%1`: not a JSON object").arg(name));
        return;
    }
    const Invocation inv{window_->label(), name, doc.object(), {}, page};
    applicationOf(*window_).dispatch(inv, reply);
}

} // namespace framework
