#pragma once

#include "window_state_record.h"

#include <QObject>
#include <QRect>

class QWidget;

namespace framework {

// Follows one top-level window: remembers its last normal geometry (maximising or going full
// screen hides it from the window itself) and reports changes worth saving.
class WindowTracker : public QObject {
    Q_OBJECT
public:
    explicit WindowTracker(QWidget& window);

    WindowStateRecord capture() const;

    // Applies a saved record. Visibility stays as the window's configuration made it: a saved
    // "hidden" could leave the program without a window, a saved "shown" would open a window
    // that only the program knows when to show. A position on no screen is ignored.
    void restore(const WindowStateRecord& record);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inNormalState() const;

    QWidget& window_;
    QRect normal_; // frame position and inner size
};

} // namespace framework
