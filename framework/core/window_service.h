#pragma once

#include "service.h"

#include <QJsonObject>

class QScreen;

namespace framework {

class ArgReader;
class ThemeWatcher;
class WebWindow;

// Window getters and the operations a capability may grant. Every command takes an optional
// `label`; without it the command works on the calling window. An operation on another window
// than the caller's needs that label in its grant's allow list ("*" for any).
class WindowService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("window"); }
    QList<Command> commands() override;

    // A monitor as the page sees it, in physical pixels.
    static QJsonObject monitorInfo(const QScreen* screen);

protected:
    void attach(ServiceContext& context) override;

private:
    using Getter = std::function<QJsonValue(const WebWindow&, const ArgReader&)>;
    // Answers an error text, empty on success.
    using Operation = std::function<QString(WebWindow&, const ArgReader&)>;

    Command getter(const char* name, Getter get);
    Command operation(const char* name, Operation apply);
    // The window a call is about, or the refusal already answered.
    WebWindow* target(const Invocation& call, const ArgReader& args, const Reply& reply) const;
    void answerTheme(const Reply& reply) const;

    ThemeWatcher* theme_ = nullptr;
};

} // namespace framework
