#pragma once

#include <QJsonDocument>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

namespace framework {

class WebWindow;

// The object a page sees on its web channel. One per window; the label is the host's. Arguments,
// answers and event payloads travel as values inside the channel's own JSON messages, never as
// JSON text. (Answers go out as variants: the channel turns a QJsonValue that holds a text or an
// object into an empty list.)
class Bridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    explicit Bridge(WebWindow* window);

    QString label() const;

    Q_INVOKABLE void invoke(int callId, const QString& name, const QJsonValue& args);

    // What goes out on the channel for a JSON value.
    static QJsonDocument outgoing(const QJsonValue& value);

signals:
    void reply(int callId, bool ok, const QJsonDocument& value);
    void event(const QString& name, const QJsonDocument& payload);

private:
    WebWindow* window_;
};

} // namespace framework
