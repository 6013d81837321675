#pragma once

#include "context.h"
#include "page_resources.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace framework {

class DiskWriter;
class EventHub;
class Service;
class WebWindow;

// What a service (and the program's own commands) may reach of the application.
class ServiceContext {
public:
    virtual ~ServiceContext() = default;

    virtual const AppContext& appContext() const = 0;

    virtual WebWindow* window(const QString& label) const = 0;
    virtual QList<WebWindow*> windows() const = 0;
    // Runs `created` for every window the application creates from now on.
    virtual void onWindowCreated(QObject* receiver, std::function<void(WebWindow&)> created) = 0;

    // Events reach only pages that listen to them.
    virtual EventHub& events() = 0;
    virtual void emitTo(const QString& label, const QString& event, const QJsonValue& payload) = 0;
    virtual void emitAll(const QString& event, const QJsonValue& payload) = 0;
    // Only while that page is still the window's document.
    virtual void emitToPage(const PageRef& page, const QString& event,
                            const QJsonValue& payload) = 0;

    // Requests and connections that belong to one page and end with it.
    virtual PageResources& pageResources() = 0;
    // Atomic file writes, off the GUI thread.
    virtual DiskWriter& diskWriter() = 0;

    // The allow patterns that the capability grants a window for a command; nullopt when it
    // grants nothing.
    virtual std::optional<QStringList> grant(const QString& window,
                                             const QString& command) const = 0;
    virtual Service* service(const QString& name) const = 0;

    // A script every page gets at document creation, after the bridge.
    virtual void addPageScript(const QString& source) = 0;
    // Where a page's request for a new window goes, with the label of the window that asked.
    using NewWindowHandler = std::function<void(const QString& window, const QUrl& url)>;
    virtual void handleNewWindowRequests(NewWindowHandler handler) = 0;

    // Ends the event loop with this exit code; before the loop runs, the run returns it at once
    // and no window is created.
    virtual void exit(int code) = 0;
};

} // namespace framework
