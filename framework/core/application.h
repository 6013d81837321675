#pragma once

#include "command_table.h"
#include "context.h"
#include "disk_writer.h"
#include "event_hub.h"
#include "page_resources.h"
#include "service.h"
#include "service_context.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEngineProfile;

namespace framework {

class WebWindow;
class Application;

// The program's own commands, made once the application exists.
using OwnCommands = std::function<QList<Command>(Application& app)>;
// Runs once when the windows exist; a non-empty text is a fatal setup error.
using SetupHook = std::function<QString(Application& app)>;

// The application handle: windows by label, events, services, the command table, exit.
class Application : public QObject, public ServiceContext {
    Q_OBJECT
public:
    Application(AppContext context, std::vector<std::unique_ptr<Service>> services,
                SetupHook setup);
    ~Application() override;

    // Called once by the builder: the compiled table, then the services attach in order (a
    // service may end the start there, see exit()).
    void start(CommandTable commands);

    const CommandTable& commandTable() const { return *commands_; }
    QString origin() const;
    // A document of the application's own: its origin, and a path the asset table serves.
    bool isAppPage(const QUrl& url) const;

    // ServiceContext
    const AppContext& appContext() const override { return context_; }
    WebWindow* window(const QString& label) const override;
    QList<WebWindow*> windows() const override;
    void onWindowCreated(QObject* receiver, std::function<void(WebWindow&)> created) override;
    EventHub& events() override { return events_; }
    void emitTo(const QString& label, const QString& event, const QJsonValue& payload) override;
    void emitAll(const QString& event, const QJsonValue& payload) override;
    void emitToPage(const PageRef& page, const QString& event, const QJsonValue& payload) override;
    PageResources& pageResources() override { return resources_; }
    DiskWriter& diskWriter() override { return *writer_; }
    std::optional<QStringList> grant(const QString& window, const QString& command) const override;
    Service* service(const QString& name) const override;
    void addPageScript(const QString& source) override { pageScripts_ << source; }
    void handleNewWindowRequests(NewWindowHandler handler) override;
    void exit(int code) override;
    // The program is on its way out (a quit asked for, or exit() called): a renderer that ends
    // now ends with it, as when a logout signals every process of the session, and no page is
    // loaded again.
    void beginQuit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    // A page of `window` asked for a new window on `url`.
    void openExternal(const QString& window, const QUrl& url) const;
    void dispatch(const Invocation& call, const Reply& reply) const;

    // Creates the windows, runs the setup hook and the event loop. Returns the exit code.
    int run();
    // The exit a service asked for while the application started; run() returns it at once.
    std::optional<int> exitBeforeStart() const { return exitBeforeStart_; }

signals:
    void windowCreated(framework::WebWindow* window);
    void pageGone(const QString& window, quint64 page);

private:
    void createWindows();
    QString injectedScript(const QString& label) const;

    AppContext context_;
    std::vector<std::unique_ptr<Service>> services_;
    std::optional<CommandTable> commands_;
    SetupHook setup_;
    EventHub events_;
    PageResources resources_;
    DiskWriter* writer_;
    QWebEngineProfile* profile_ = nullptr;
    QList<QPointer<WebWindow>> windows_;
    NewWindowHandler newWindowHandler_;
    QStringList pageScripts_;
    bool running_ = false;
    bool quitting_ = false;
    std::optional<int> exitBeforeStart_;
};

} // namespace framework
