#include "window_state_service.h"
#include "core/errors.h"

#include "window_state_file.h"
#include "window_tracker.h"

#include "core/application.h"
#include "core/arg_reader.h"
#include "core/paths.h"
#include "core/web_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace framework {

namespace {
const QString kFilename = QStringLiteral("window-state|filename");
const QString kSave = QStringLiteral("window-state|save_window_state");
const QString kRestore = QStringLiteral("window-state|restore_state");

// Moving or resizing sends a burst of events; one write after the burst is enough.
constexpr int kSaveDelayMs = 500;
} // namespace

QList<Permission> WindowStateService::permissions() const {
    return {{QStringLiteral("window-state:default"), {kFilename, kSave, kRestore}}};
}

void WindowStateService::attach(Application& app) {
    filePath_ = QDir(paths::configDir()).filePath(fileName());
    // An unreadable file restores nothing; it is replaced by the next save.
    const LoadedWindowStates loaded = loadWindowStates(filePath_);
    for (const QString& problem : loaded.problems)
        qWarning().noquote() << "window-state: ignoring" << problem;
    saved_ = loaded.states;

    saveSoon_ = new QTimer(this);
    saveSoon_->setSingleShot(true);
    saveSoon_->setInterval(kSaveDelayMs);
    connect(saveSoon_, &QTimer::timeout, this, [this] {
        if (const QString error = saveNow(); !error.isEmpty())
            qWarning().noquote() << "window-state:" << error;
    });
    connect(&app, &Application::windowCreated, this,
            [this](WebWindow* window) { track(*window, window->label()); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        saveSoon_->stop();
        if (const QString error = saveNow(); !error.isEmpty())
            qWarning().noquote() << "window-state:" << error;
    });
}

void WindowStateService::track(QWidget& window, const QString& label) {
    auto* tracker = new WindowTracker(window);
    if (const auto it = saved_.constFind(label); it != saved_.constEnd())
        tracker->restore(*it);
    connect(tracker, &WindowTracker::changed, saveSoon_, qOverload<>(&QTimer::start));
    trackers_.insert(label, tracker);
}

QString WindowStateService::saveNow() {
    WindowStates states = saved_;
    for (auto it = trackers_.begin(); it != trackers_.end(); ++it)
        if (it.value())
            states.insert(it.key(), it.value()->capture());
    const QString error = saveWindowStates(filePath_, states);
    if (error.isEmpty())
        saved_ = states;
    return error;
}

void WindowStateService::invoke(const Invocation& inv, const Reply& reply) {
    if (inv.command == kFilename)
        return reply.ok(fileName());
    if (inv.command == kSave) {
        const QString error = saveNow();
        return error.isEmpty() ? reply.ok() : reply.fail(error);
    }
    if (inv.command == kRestore) {
        const QString label =
            ArgReader(inv).nullableText(QStringLiteral("label")).value_or(inv.window);
        const QPointer<WindowTracker> tracker = trackers_.value(label);
        if (!tracker)
            return reply.fail(QStringLiteral("window not found: %1").arg(label));
        if (const auto it = saved_.constFind(label); it != saved_.constEnd())
            tracker->restore(*it);
        return reply.ok();
    }
    reply.fail(commandNotFound(inv.command));
}

} // namespace framework
