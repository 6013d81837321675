#pragma once

#include "core/service.h"

#include <QUrl>

#include <functional>

namespace framework {

// Hands URLs and the Downloads folder to the system's handlers, intercepts link clicks that ask
// for a new browsing context, and decides where a page's new-window requests go.
class OpenerService : public Service {
    Q_OBJECT
public:
    // `open` launches the system's handler; tests pass a recorder.
    using OpenFn = std::function<bool(const QUrl&)>;
    explicit OpenerService(OpenFn open = {});

    QString name() const override { return QStringLiteral("opener"); }
    QList<Command> commands() override;

protected:
    void attach(ServiceContext& context) override;

private:
    void openUrl(const Invocation& call, const Reply& reply);
    void openPath(const Invocation& call, const Reply& reply);
    void revealItem(const Invocation& call, const Reply& reply);
    bool mayOpenExternally(const QString& window, const QUrl& url) const;

    OpenFn open_;
};

} // namespace framework
