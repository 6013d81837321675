#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>

namespace framework {

// The answer to one page call. Copyable; the first answer wins and later ones are dropped.
// Safe to call from any thread: the answer is delivered on the GUI thread.
class Reply {
public:
    using Sink = std::function<void(bool ok, const QJsonValue& value)>;

    explicit Reply(Sink sink);

    void ok(const QJsonValue& value = QJsonValue::Null) const { deliver(true, value); }
    void fail(const QString& error) const { deliver(false, QJsonValue(error)); }
    // An outcome given as an error text: empty is success with `value`.
    void settle(const QString& error, const QJsonValue& value = QJsonValue::Null) const {
        error.isEmpty() ? ok(value) : fail(error);
    }

private:
    void deliver(bool ok, const QJsonValue& value) const;

    struct State;
    std::shared_ptr<State> state_;
};

} // namespace framework
