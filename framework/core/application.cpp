#include "application.h"
#include "errors.h"

#include "arg_reader.h"
#include "asset_scheme.h"
#include "bridge.h"
#include "json_text.h"
#include "web_window.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// The page runtime lives in this static library's resources; make sure they are linked in.
static void initFrameworkResources() {
    Q_INIT_RESOURCE(runtime);
}

namespace framework {

Application::Application(AppContext context, std::vector<std::unique_ptr<Service>> services,
                         PermissionSet permissions, CommandHandler commands, SetupHook setup)
    : context_(std::move(context))
    , services_(std::move(services))
    , permissions_(std::move(permissions))
    , commands_(std::move(commands))
    , setup_(std::move(setup)) {
    initFrameworkResources();
    for (const auto& service : services_)
        service->attach(*this);
}

Application::~Application() {
    for (const QPointer<WebWindow>& w : windows_)
        delete w.data();
}

QString Application::origin() const {
    return context_.config.scheme + QStringLiteral("://localhost");
}

WebWindow* Application::window(const QString& label) const {
    for (const QPointer<WebWindow>& w : windows_)
        if (w && w->label() == label)
            return w;
    return nullptr;
}

QList<WebWindow*> Application::windows() const {
    QList<WebWindow*> out;
    for (const QPointer<WebWindow>& w : windows_)
        if (w)
            out << w.data();
    return out;
}

Service* Application::service(const QString& name) const {
    for (const auto& s : services_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

void Application::emitTo(const QString& label, const QString& event, const QJsonValue& payload) {
    WebWindow* w = window(label);
    if (w && events_.listens(label, event))
        emit w->bridge()->event(event, toJsonText(payload));
}

void Application::emitAll(const QString& event, const QJsonValue& payload) {
    for (WebWindow* w : windows())
        emitTo(w->label(), event, payload);
}

void Application::setExternalOpener(std::function<void(const QUrl&)> opener) {
    opener_ = std::move(opener);
}

void Application::openExternal(const QUrl& url) const {
    if (opener_)
        opener_(url);
}

void Application::dispatch(const Invocation& call, const Reply& reply) {
    Invocation inv = call;
    try {
        const qsizetype bar = inv.command.indexOf(QLatin1Char('|'));
        if (bar < 0) {
            if (!commands_ || !commands_(*this, inv, reply))
                reply.fail(commandNotFound(inv.command));
            return;
        }
        Service* target = service(inv.command.left(bar));
        if (!target) {
            reply.fail(commandNotFound(inv.command));
            return;
        }
        if (!permissions_.allows(inv.window, inv.command)) {
            reply.fail(QStringLiteral("%1 not allowed on window \"%2\" by its capability")
                           .arg(inv.command, inv.window));
            return;
        }
        inv.scope = permissions_.scope(inv.window, inv.command);
        target->invoke(inv, reply);
    } catch (const ArgumentError& error) {
        reply.fail(error.text());
    }
}

QString Application::injectedScript(const QString& label) const {
    QString source;
    for (const char* path : {":/qtwebchannel/qwebchannel.js", ":/framework/bridge.js"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            source += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    const QByteArray labelJson = QJsonDocument(QJsonArray{label}).toJson(QJsonDocument::Compact);
    source.replace(QStringLiteral("'__FRAMEWORK_LABEL__'"),
                   QString::fromUtf8(labelJson.mid(1, labelJson.size() - 2)));
    for (const QString& extra : pageScripts_)
        source += extra + QLatin1Char('\n');
    return source;
}

void Application::createWindows() {
    profile_ = new QWebEngineProfile(this); // off the record: the page keeps its data in files
    new AssetSchemeHandler(context_.assets, context_.config.contentSecurityPolicy, profile_);
    profile_->installUrlSchemeHandler(context_.config.scheme.toUtf8(),
                                      profile_->findChild<AssetSchemeHandler*>());
    if (!context_.defaultWindowIcon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(context_.defaultWindowIcon)));

    for (const WindowConfig& config : context_.config.windows) {
        if (!config.create)
            continue;
        auto* w = new WebWindow(*this, config, profile_);
        QWebEngineScript script;
        script.setName(QStringLiteral("framework-bridge"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(injectedScript(config.label));
        w->page()->scripts().insert(script);
        connect(w, &WebWindow::pageReset, this, [this, w](quint64 old) {
            events_.dropWindow(w->label());
            for (const auto& s : services_)
                s->pageGone(w->label(), old);
            emit pageGone(w->label(), old);
        });
        windows_ << w;
        emit windowCreated(w);
        w->load(QUrl(origin() + QLatin1Char('/') + config.url));
        if (config.visible)
            w->show();
    }
}

int Application::run() {
    QApplication::setQuitOnLastWindowClosed(false);
    createWindows();
    if (setup_) {
        const QString error = setup_(*this);
        if (!error.isEmpty()) {
            qCritical().noquote() << "Failed to setup app:" << error;
            return 101;
        }
    }
    return QApplication::exec();
}

void Application::exit(int code) {
    QTimer::singleShot(0, qApp, [code] { QApplication::exit(code); });
}

} // namespace framework
