#include "web_window.h"

#include "app_page.h"
#include "application.h"
#include "application_access.h"
#include "bridge.h"
#include "desktop_hints.h"
#include "hidden_frame_drain.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWindow>

#include <functional>

namespace framework {

namespace {

// A renderer that keeps crashing at once is left alone after this many reloads in a minute.
constexpr int kMaxCrashReloads = 3;
constexpr auto kCrashReloadDelay = std::chrono::milliseconds(250);

} // namespace

Application& applicationOf(const WebWindow& window) {
    return window.app_;
}

WebWindow::WebWindow(Application& app, const WindowConfig& config, QWebEngineProfile* profile,
                     QString runtimeScript)
    : app_(app)
    , config_(config)
    , profile_(profile)
    , runtimeScript_(std::move(runtimeScript))
    , bridge_(new Bridge(this))
    , channel_(new QWebChannel(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    channel_->registerObject(QStringLiteral("bridge"), bridge_);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateFocus(); });
    installPage();
    applyConfig();
}

// A fresh page for the window: its bridge, its runtime script and its rules.
void WebWindow::installPage() {
    auto* page = new AppPage(*this, profile_, [this] { resetPage(); });
    QWebEngineScript script;
    script.setName(QStringLiteral("framework-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(runtimeScript_);
    page->scripts().insert(script);
    page->setWebChannel(channel_);
    if (translucent_)
        page->setBackgroundColor(Qt::transparent);
    setPage(page);
    if (appPage_)
        appPage_->deleteLater(); // ours, a child of this window: the view does not delete it
    appPage_ = page;

    // A page never gets a window of its own: the address goes to the opener, which decides.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                app_.openExternal(label(), request.requestedUrl());
            });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        resetPage();
        reloadUnlessLooping(QStringLiteral("the page crashed again right after reloading"));
    });
    // about:blank and about:srcdoc replace the document without asking acceptNavigationRequest;
    // the window goes back to its own page.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url.isEmpty() || app_.isAppPage(url) || !showedAppPage_)
            return;
        showedAppPage_ = false;
        resetPage();
        QTimer::singleShot(0, this, [this] { loadStartPage(); });
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        showedAppPage_ = showedAppPage_ || showsAppPage();
        if (ok && showsAppPage())
            checkRuntime();
        emit pageSettled();
    });
}

bool WebWindow::showsAppPage() const {
    return app_.isAppPage(url());
}

void WebWindow::loadStartPage() {
    load(QUrl(app_.origin() + QLatin1Char('/') + config_.url));
}

void WebWindow::applyConfig() {
    setWindowTitle(config_.title);
    Qt::WindowFlags flags = Qt::Window;
    if (config_.skipTaskbar)
        flags = Qt::Tool;
    if (!config_.decorations)
        flags |= Qt::FramelessWindowHint;
    if (config_.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (!config_.focus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    setAttribute(Qt::WA_ShowWithoutActivating, !config_.focus);
    followCompositor();
    resize(config_.width, config_.height);
    if (config_.minWidth || config_.minHeight)
        setMinimumSize(config_.minWidth.value_or(0), config_.minHeight.value_or(0));
    if (!config_.resizable)
        setFixedSize(config_.width, config_.height);
}

bool WebWindow::translucent() const {
    return isVisible() ? translucent_ : config_.transparent && compositorRunning();
}

void WebWindow::setVisible(bool visible) {
    if (visible && !isVisible())
        followCompositor();
    QWebEngineView::setVisible(visible);
}

// A compositor may start or stop while the program runs.
void WebWindow::followCompositor() {
    const bool wanted = config_.transparent && compositorRunning();
    if (wanted == translucent_)
        return;
    translucent_ = wanted;
    setAttribute(Qt::WA_TranslucentBackground, wanted);
    page()->setBackgroundColor(wanted ? QColor(Qt::transparent) : QColor(Qt::white));
    // The native window's visual, with or without alpha, is chosen when it is made.
    if (testAttribute(Qt::WA_WState_Created)) {
        destroy();
        create();
    }
}

void WebWindow::setAlwaysOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        show();
}

void WebWindow::unminimize() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void WebWindow::focusWindow() {
    raise();
    activateWindow();
    if (QWindow* handle = windowHandle())
        handle->requestActivate();
}

void WebWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closeRequested(event);
}

bool WebWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowStateChange:
        updateFocus();
        break;
    default:
        break;
    }
    return QWebEngineView::event(event);
}

void WebWindow::showEvent(QShowEvent* event) {
    if (config_.skipTaskbar)
        markSkipTaskbar(this);
    QWebEngineView::showEvent(event);
    updateFocus();
}

void WebWindow::hideEvent(QHideEvent* event) {
    reportFocus(false);
    QWebEngineView::hideEvent(event);
    // The view that draws the page is made anew with a new renderer, so it is looked up here.
    drainFramesWhileHidden(qobject_cast<QQuickWidget*>(focusProxy()));
}

// Read from the platform window, not from the widget's activation: widgets are deactivated on
// minimise while the platform window stays the focus window, and are then not activated again
// when it is restored or raised.
void WebWindow::updateFocus() {
    const QWindow* handle = windowHandle();
    reportFocus(isVisible() && !isMinimized() && handle && handle->isActive());
}

void WebWindow::reportFocus(bool focused) {
    if (reportedFocus_ == focused)
        return;
    reportedFocus_ = focused;
    emit focusChanged(focused);
}

void WebWindow::resetPage() {
    const quint64 old = pageId_++;
    emit pageReset(old);
}

// A dead renderer leaves a blank window whose page (for the main window, the live stream) is
// gone until restart: load the page again, unless that keeps failing just now or the program is
// on its way out (a renderer ending then is expected: nothing to report, nothing to load).
void WebWindow::reloadUnlessLooping(const QString& why) {
    if (app_.quitting())
        return;
    recentReloads_.removeIf([](const QDeadlineTimer& t) { return t.hasExpired(); });
    if (recentReloads_.size() >= kMaxCrashReloads) {
        qWarning().noquote() << "window" << label() << ":" << why << "; it stays as it is";
        emit pageSettled();
        return;
    }
    recentReloads_ << QDeadlineTimer(std::chrono::minutes(1));
    // A fresh page: in a renderer that was started anew for two windows at once, the old page's
    // documents may come up without the window's script.
    QTimer::singleShot(kCrashReloadDelay, this, [this] {
        installPage();
        loadStartPage();
    });
}

// A document that the renderer created before it had the window's scripts (seen when a new
// renderer takes two windows at once, after a crash) has no bridge: such a page is dead.
void WebWindow::checkRuntime() {
    const quint64 page = pageId_;
    this->page()->runJavaScript(
        QStringLiteral("typeof window.__framework === 'object'"), QWebEngineScript::MainWorld,
        [self = QPointer<WebWindow>(this), page](const QVariant& present) {
            if (!self || self->pageId_ != page || present.toBool())
                return;
            qWarning().noquote() << "window" << self->label()
                                 << ": the page has no bridge; loading it again";
            self->resetPage();
            self->reloadUnlessLooping(QStringLiteral("the page came up without its bridge again"));
        });
}

} // namespace framework
