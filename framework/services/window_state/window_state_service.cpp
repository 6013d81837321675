#include "window_state_service.h"

#include "window_state_file.h"
#include "window_tracker.h"

#include "core/arg_reader.h"
#include "core/paths.h"
#include "core/web_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace framework {

namespace {
const QStringList kGrant{QStringLiteral("window-state:default")};

void warnOnError(const QString& error) {
    if (!error.isEmpty())
        qWarning().noquote() << "window-state:" << error;
}

// Moving or resizing sends a burst of events; one write after the burst is enough.
constexpr int kSaveDelayMs = 500;
} // namespace

QList<Command> WindowStateService::commands() {
    using S = WindowStateService;
    return {row(this, "filename", kGrant, &S::fileName),
            row(this, "save_window_state", kGrant, &S::save),
            row(this, "restore_state", kGrant, &S::restore)};
}

void WindowStateService::attach(ServiceContext& context) {
    filePath_ = QDir(paths::configDir()).filePath(stateFileName());
    // An unreadable file restores nothing; it is replaced by the next save.
    const LoadedWindowStates loaded = loadWindowStates(filePath_);
    for (const QString& problem : loaded.problems)
        qWarning().noquote() << "window-state: ignoring" << problem;
    saved_ = loaded.states;

    saveSoon_ = new QTimer(this);
    saveSoon_->setSingleShot(true);
    saveSoon_->setInterval(kSaveDelayMs);
    connect(saveSoon_, &QTimer::timeout, this, [this] { saveNow(warnOnError); });
    context.onWindowCreated(this, [this](WebWindow& window) { track(window, window.label()); });
    // The run waits for the writer before the process ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        saveSoon_->stop();
        saveNow(warnOnError);
    });
}

void WindowStateService::track(QWidget& window, const QString& label) {
    auto* tracker = new WindowTracker(window);
    if (const auto it = saved_.constFind(label); it != saved_.constEnd())
        tracker->restore(*it);
    connect(tracker, &WindowTracker::changed, saveSoon_, qOverload<>(&QTimer::start));
    trackers_.insert(label, tracker);
}

void WindowStateService::saveNow(DiskWriter::Done done) {
    WindowStates states = saved_;
    for (auto it = trackers_.begin(); it != trackers_.end(); ++it)
        if (it.value())
            states.insert(it.key(), it.value()->capture());
    // Kept as saved at once: a later save starts from it whatever this write's fate.
    saved_ = states;
    context().diskWriter().write(filePath_, windowStatesFile(states), std::move(done));
}

void WindowStateService::fileName(const Invocation&, const Reply& reply) {
    reply.ok(stateFileName());
}

void WindowStateService::save(const Invocation&, const Reply& reply) {
    saveNow([reply](const QString& error) { reply.settle(error); });
}

void WindowStateService::restore(const Invocation& call, const Reply& reply) {
    const ArgReader args(call);
    const auto label = args.nullableText(QStringLiteral("label"));
    if (args.refused(reply))
        return;
    const QString target = label->value_or(call.window);
    const QPointer<WindowTracker> tracker = trackers_.value(target);
    if (!tracker)
        return reply.fail(QStringLiteral("window not found: %1").arg(target));
    if (const auto it = saved_.constFind(target); it != saved_.constEnd())
        tracker->restore(*it);
    reply.ok();
}

} // namespace framework
