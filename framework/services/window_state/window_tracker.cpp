#include "window_tracker.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace framework {

namespace {
// How much of a window must lie on one screen for its user to reach it.
constexpr int kReachable = 48;

bool onSomeScreen(const QRect& frame) {
    const int needW = std::min(kReachable, frame.width());
    const int needH = std::min(kReachable, frame.height());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        if (shared.width() >= needW && shared.height() >= needH)
            return true;
    }
    return false;
}
} // namespace

WindowTracker::WindowTracker(QWidget& window)
    : QObject(&window)
    , window_(window)
    , normal_(window.pos(), window.size()) {
    window.installEventFilter(this);
}

bool WindowTracker::inNormalState() const {
    return !(window_.windowState() &
             (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

WindowStateRecord WindowTracker::capture() const {
    const QRect normal = inNormalState() ? QRect(window_.pos(), window_.size()) : normal_;
    const Qt::WindowStates state = window_.windowState();
    WindowStateRecord r;
    r.width = normal.width();
    r.height = normal.height();
    r.x = window_.pos().x();
    r.y = window_.pos().y();
    r.prevX = normal.x();
    r.prevY = normal.y();
    r.maximized = state.testFlag(Qt::WindowMaximized);
    r.visible = window_.isVisible();
    r.decorated = !window_.windowFlags().testFlag(Qt::FramelessWindowHint);
    r.fullscreen = state.testFlag(Qt::WindowFullScreen);
    return r;
}

void WindowTracker::restore(const WindowStateRecord& r) {
    if (window_.windowFlags().testFlag(Qt::FramelessWindowHint) == r.decorated) {
        const bool wasVisible = window_.isVisible();
        window_.setWindowFlag(Qt::FramelessWindowHint, !r.decorated);
        if (wasVisible)
            window_.show(); // changing the frame hides a top-level window
    }

    if (r.width > 0 && r.height > 0) {
        if (window_.minimumSize() == window_.maximumSize())
            window_.setFixedSize(r.width, r.height);
        else
            window_.resize(r.width, r.height);
    }

    // A maximised or full-screen window goes back to its normal place first, so that it fills
    // that screen and returns there when restored.
    const bool enlarged = r.maximized || r.fullscreen;
    const QPoint pos = enlarged ? QPoint(r.prevX, r.prevY) : QPoint(r.x, r.y);
    if (onSomeScreen(QRect(pos, window_.size())))
        window_.move(pos);
    normal_ = QRect(window_.pos(), window_.size());

    Qt::WindowStates state = window_.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen);
    if (r.maximized)
        state |= Qt::WindowMaximized;
    if (r.fullscreen)
        state |= Qt::WindowFullScreen;
    if (state != window_.windowState())
        window_.setWindowState(state);
}

bool WindowTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (inNormalState())
            normal_ = QRect(window_.pos(), window_.size());
        emit changed();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        emit changed();
        break;
    default:
        break;
    }
    return false;
}

} // namespace framework
