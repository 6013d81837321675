#pragma once

#include "window_state_record.h"

#include "core/disk_writer.h"
#include "core/service.h"

#include <QHash>
#include <QPointer>

class QTimer;
class QWidget;

namespace framework {

class WindowTracker;

// Keeps size, position, maximised and full-screen state, visibility and decorations of every
// window in ".window-state.json" in the configuration folder: restored when a window is
// created, saved shortly after it moves, resizes or hides, and when the program quits.
class WindowStateService : public Service {
    Q_OBJECT
public:
    static QString stateFileName() { return QStringLiteral(".window-state.json"); }

    QString name() const override { return QStringLiteral("window-state"); }
    QList<Command> commands() override;

    // Restores a newly created window from the saved record of its label and follows it.
    void track(QWidget& window, const QString& label);

    // Writes the state of every followed window; `done` hears the outcome (empty on success).
    void saveNow(DiskWriter::Done done);

protected:
    void attach(ServiceContext& context) override;

private:
    void fileName(const Invocation& call, const Reply& reply);
    void save(const Invocation& call, const Reply& reply);
    void restore(const Invocation& call, const Reply& reply);

    QString filePath_;
    WindowStates saved_; // as last read or written, windows not open now included
    QHash<QString, QPointer<WindowTracker>> trackers_;
    QTimer* saveSoon_ = nullptr;
};

} // namespace framework
