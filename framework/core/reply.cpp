#include "reply.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace framework {

struct Reply::State {
    Sink sink;
    std::atomic_bool answered{false};
};

Reply::Reply(Sink sink)
    : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
}

void Reply::deliver(bool ok, const QJsonValue& value) const {
    if (state_->answered.exchange(true))
        return;
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        state_->sink(ok, value);
        return;
    }
    QMetaObject::invokeMethod(
        app, [state = state_, ok, value] { state->sink(ok, value); }, Qt::QueuedConnection);
}

} // namespace framework
