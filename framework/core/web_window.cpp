#include "web_window.h"

#include "application.h"
#include "application_access.h"
#include "bridge.h"
#include "taskbar_hint.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWindow>

#include <functional>

namespace framework {

namespace {

// Keeps the main frame on the application's origin. A refused navigation still reports a load
// that starts and fails while the running document stays, so only an accepted one means a new
// document.
class AppPage : public QWebEnginePage {
public:
    AppPage(WebWindow& window, QWebEngineProfile* profile, std::function<void()> newDocument)
        : QWebEnginePage(profile, &window)
        , window_(window)
        , newDocument_(std::move(newDocument)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame)
            return true;
        if (!window_.isAppOrigin(url))
            return false;
        newDocument_();
        return true;
    }

private:
    WebWindow& window_;
    std::function<void()> newDocument_;
};

} // namespace

Application& applicationOf(const WebWindow& window) {
    return window.app_;
}

WebWindow::WebWindow(Application& app, const WindowConfig& config, QWebEngineProfile* profile)
    : app_(app)
    , config_(config)
    , bridge_(new Bridge(this))
    , channel_(new QWebChannel(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* page = new AppPage(*this, profile, [this] { resetPage(); });
    setPage(page);
    channel_->registerObject(QStringLiteral("bridge"), bridge_);
    page->setWebChannel(channel_);

    // A page never gets a window of its own: the address goes to the opener, which decides.
    connect(
        page, &QWebEnginePage::newWindowRequested, this,
        [this](QWebEngineNewWindowRequest& request) { app_.openExternal(request.requestedUrl()); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &WebWindow::resetPage);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateFocus(); });
    applyConfig();
}

bool WebWindow::isAppOrigin(const QUrl& url) const {
    return url.scheme() == app_.context().config.scheme && url.host() == QLatin1String("localhost");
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
    resize(config_.width, config_.height);
    if (config_.minWidth || config_.minHeight)
        setMinimumSize(config_.minWidth.value_or(0), config_.minHeight.value_or(0));
    if (!config_.resizable)
        setFixedSize(config_.width, config_.height);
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

} // namespace framework
