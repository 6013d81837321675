#pragma once

#include <QObject>
#include <QString>

namespace framework {

class WebWindow;

// The object a page sees on its web channel. One per window; the label is the host's.
class Bridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    explicit Bridge(WebWindow* window);

    QString label() const;

    Q_INVOKABLE void invoke(int callId, const QString& name, const QString& argsJson);

signals:
    void reply(int callId, bool ok, const QString& valueJson);
    void event(const QString& name, const QString& payloadJson);

private:
    WebWindow* window_;
};

} // namespace framework
