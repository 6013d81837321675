#pragma once

#include "capability.h"
#include "context.h"
#include "event_hub.h"
#include "invocation.h"
#include "reply.h"
#include "service.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QWebEngineProfile;

namespace framework {

class WebWindow;
class Application;

// The program's own command handler: returns false for a name it does not serve.
using CommandHandler =
    std::function<bool(Application& app, const Invocation& inv, const Reply& reply)>;
// Runs once when the windows exist; a non-empty text is a fatal setup error.
using SetupHook = std::function<QString(Application& app)>;

// The application handle: windows by label, events, services, exit.
class Application : public QObject {
    Q_OBJECT
public:
    Application(AppContext context, std::vector<std::unique_ptr<Service>> services,
                PermissionSet permissions, CommandHandler commands, SetupHook setup);
    ~Application() override;

    const AppContext& context() const { return context_; }
    const PermissionSet& permissions() const { return permissions_; }
    QString origin() const;

    WebWindow* window(const QString& label) const;
    QList<WebWindow*> windows() const;
    Service* service(const QString& name) const;

    // Events: delivered only to windows whose page listens to them.
    EventHub& events() { return events_; }
    void emitAll(const QString& event, const QJsonValue& payload);
    void emitTo(const QString& label, const QString& event, const QJsonValue& payload);

    // Where a page's request for a new window goes; the opener service installs it.
    void setExternalOpener(std::function<void(const QUrl&)> opener);
    void openExternal(const QUrl& url) const;

    // Extra scripts every page gets at document creation.
    void addPageScript(const QString& source) { pageScripts_ << source; }

    void dispatch(const Invocation& inv, const Reply& reply);

    // Creates the windows, runs the setup hook and the event loop. Returns the exit code.
    int run();
    void exit(int code);

signals:
    void windowCreated(framework::WebWindow* window);
    void pageGone(const QString& window, quint64 page);

private:
    void createWindows();
    QString injectedScript(const QString& label) const;
    void dispatchCore(const Invocation& inv, const Reply& reply);

    AppContext context_;
    std::vector<std::unique_ptr<Service>> services_;
    PermissionSet permissions_;
    CommandHandler commands_;
    SetupHook setup_;
    EventHub events_;
    QWebEngineProfile* profile_ = nullptr;
    QList<QPointer<WebWindow>> windows_;
    std::function<void(const QUrl&)> opener_;
    QStringList pageScripts_;
};

} // namespace framework
