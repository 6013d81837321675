#include "hidden_frame_drain.h"

#include <QEvent>
#include <QQuickWidget>
#include <QTimer>

namespace framework {
namespace {

// The view's asked-for drawing comes as its own timer event, which it skips while hidden; the
// drawing is done here instead, once that event has been handled.
class HiddenFrameDrain : public QObject {
public:
    explicit HiddenFrameDrain(QQuickWidget* view)
        : QObject(view)
        , view_(view) {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Timer && !view_->isVisible() &&
            !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                if (!view_->isVisible())
                    view_->grabFramebuffer();
            });
        }
        return false;
    }

private:
    QQuickWidget* view_;
    bool pending_ = false;
};

} // namespace

void drainFramesWhileHidden(QQuickWidget* view) {
    if (view && !view->findChild<HiddenFrameDrain*>(QString(), Qt::FindDirectChildrenOnly))
        new HiddenFrameDrain(view);
}

} // namespace framework
