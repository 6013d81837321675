#include "application.h"

#include "asset_scheme.h"
#include "bridge.h"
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
#include <QWebEngineSettings>

#include <algorithm>

// The page runtime lives in this static library's resources; make sure they are linked in.
static void initFrameworkResources() {
    Q_INIT_RESOURCE(runtime);
}

namespace framework {

Application::Application(AppContext context, std::vector<std::unique_ptr<Service>> services,
                         SetupHook setup)
    : context_(std::move(context))
    , services_(std::move(services))
    , setup_(std::move(setup))
    , resources_(this)
    , writer_(new DiskWriter(this)) {
    initFrameworkResources();
}

Application::~Application() {
    for (const QPointer<WebWindow>& w : windows_)
        delete w.data();
}

void Application::start(CommandTable commands) {
    commands_ = std::move(commands);
    // In registration order: the first service (the single-instance check) may end the start
    // before any other service begins.
    for (const auto& service : services_) {
        if (exitBeforeStart_)
            return;
        service->attachTo(*this);
    }
}

QString Application::origin() const {
    return context_.config.scheme + QStringLiteral("://localhost");
}

bool Application::isAppPage(const QUrl& url) const {
    if (url.scheme() != context_.config.scheme || url.host() != QLatin1String("localhost"))
        return false;
    return context_.assets.contains(assetPathOf(url));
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

void Application::onWindowCreated(QObject* receiver, std::function<void(WebWindow&)> created) {
    connect(this, &Application::windowCreated, receiver,
            [created = std::move(created)](WebWindow* w) { created(*w); });
}

void Application::emitTo(const QString& label, const QString& event, const QJsonValue& payload) {
    WebWindow* w = window(label);
    if (w && events_.listens(label, event))
        emit w->bridge()->event(event, Bridge::outgoing(payload));
}

void Application::emitAll(const QString& event, const QJsonValue& payload) {
    for (WebWindow* w : windows())
        emitTo(w->label(), event, payload);
}

void Application::emitToPage(const PageRef& page, const QString& event, const QJsonValue& payload) {
    const WebWindow* w = window(page.window);
    if (w && w->pageId() == page.page)
        emitTo(page.window, event, payload);
}

std::optional<QStringList> Application::grant(const QString& window, const QString& command) const {
    return commands_ ? commands_->grant(window, command) : std::nullopt;
}

Service* Application::service(const QString& name) const {
    for (const auto& s : services_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

void Application::handleNewWindowRequests(NewWindowHandler handler) {
    newWindowHandler_ = std::move(handler);
}

void Application::openExternal(const QString& window, const QUrl& url) const {
    if (newWindowHandler_)
        newWindowHandler_(window, url);
}

void Application::dispatch(const Invocation& call, const Reply& reply) const {
    commands_->dispatch(call, reply);
}

QString Application::injectedScript(const QString& label) const {
    QString source;
    QFile bridge(QStringLiteral(":/framework/bridge.js"));
    if (bridge.open(QIODevice::ReadOnly))
        source += QString::fromUtf8(bridge.readAll()) + QLatin1Char('\n');
    const QByteArray labelJson = QJsonDocument(QJsonArray{label}).toJson(QJsonDocument::Compact);
    source.replace(QStringLiteral("'__FRAMEWORK_LABEL__'"),
                   QString::fromUtf8(labelJson.mid(1, labelJson.size() - 2)));
    for (const QString& extra : pageScripts_)
        source += extra + QLatin1Char('\n');
    return source;
}

namespace {
QString switchName(const QString& engineSwitch) {
    return engineSwitch.section(QLatin1Char('='), 0, 0);
}

// The engine reads its switches once, when the first profile is made. One the environment gives
// already, with a value of its own, is left as it is: the engine would keep only the last.
void addEngineSwitches(const QStringList& switches) {
    QStringList all = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& s : switches) {
        const auto sameName = [&s](const QString& given) {
            return switchName(given) == switchName(s);
        };
        if (std::none_of(all.cbegin(), all.cend(), sameName))
            all << s;
        else if (!all.contains(s))
            qWarning().noquote() << "engine switch" << s << "not added: the environment sets"
                                 << switchName(s) << "already";
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", all.join(QLatin1Char(' ')).toLocal8Bit());
}
} // namespace

void Application::createWindows() {
    if (context_.config.pages.fullSpeedWhileHidden)
        addEngineSwitches({QStringLiteral("--disable-background-timer-throttling"),
                           QStringLiteral("--disable-renderer-backgrounding"),
                           QStringLiteral("--disable-backgrounding-occluded-windows")});
    if (context_.config.pages.collectGarbageOnRequest)
        addEngineSwitches({QStringLiteral("--js-flags=--expose-gc")});
    if (context_.config.pages.oneRendererPerSite)
        addEngineSwitches({QStringLiteral("--process-per-site")});
    profile_ = new QWebEngineProfile(this); // off the record: the page keeps its data in files
    QWebEngineSettings* settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                           !context_.config.pages.playbackWithoutGesture);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard,
                           context_.config.pages.clipboardWrite);
    auto* scheme =
        new AssetSchemeHandler(context_.assets, context_.config.contentSecurityPolicy, profile_);
    profile_->installUrlSchemeHandler(context_.config.scheme.toUtf8(), scheme);
    if (!context_.defaultWindowIcon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(context_.defaultWindowIcon)));

    for (const WindowConfig& config : context_.config.windows) {
        if (!config.create)
            continue;
        auto* w = new WebWindow(*this, config, profile_, injectedScript(config.label));
        connect(w, &WebWindow::pageReset, this, [this, w](quint64 old) {
            events_.dropWindow(w->label());
            resources_.pageGone(w->label(), old);
            emit pageGone(w->label(), old);
        });
        windows_ << w;
        emit windowCreated(w);
        // The windows share one renderer thread: the first window's page, the one the user waits
        // for, starts alone, and the others once it has loaded (or could not be).
        if (windows_.size() == 1)
            w->loadStartPage();
        else
            connect(
                windows_.first(), &WebWindow::pageSettled, w, [w] { w->loadStartPage(); },
                Qt::SingleShotConnection);
        if (config.visible)
            w->show();
    }
}

int Application::run() {
    if (exitBeforeStart_)
        return *exitBeforeStart_;
    running_ = true;
    QApplication::setQuitOnLastWindowClosed(false);
    createWindows();
    if (setup_) {
        const QString error = setup_(*this);
        if (!error.isEmpty()) {
            qCritical().noquote() << "Failed to setup app:" << error;
            return 101;
        }
    }
    const int code = QApplication::exec();
    writer_->flush();
    return code;
}

void Application::exit(int code) {
    beginQuit();
    if (!running_) {
        exitBeforeStart_ = code;
        return;
    }
    QTimer::singleShot(0, qApp, [code] { QApplication::exit(code); });
}

} // namespace framework
