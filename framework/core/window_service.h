#pragma once

#include "service.h"

#include <QJsonObject>

class QScreen;

namespace framework {

class ThemeWatcher;
class WebWindow;

// Window getters and the operations a capability may grant. Every command takes an optional
// `label`; without it the command works on the calling window.
class WindowService : public Service {
    Q_OBJECT
public:
    QString name() const override { return QStringLiteral("window"); }
    QList<Permission> permissions() const override;
    void attach(Application& app) override;
    void invoke(const Invocation& inv, const Reply& reply) override;

    // A monitor as the page sees it, in physical pixels.
    static QJsonObject monitorInfo(const QScreen* screen);

private:
    void answerTheme(const Reply& reply) const;

    Application* app_ = nullptr;
    ThemeWatcher* theme_ = nullptr;
};

} // namespace framework
