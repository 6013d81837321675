#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace framework::updater {

// What a step that has nothing to hand on answers when it succeeded.
struct Done {};

// A value, or the text that says why there is none.
template <typename T> class Outcome {
public:
    static Outcome success(T value) {
        Outcome outcome;
        outcome.value_.emplace(std::move(value));
        return outcome;
    }
    static Outcome failure(QString error) {
        Outcome outcome;
        outcome.error_ = std::move(error);
        return outcome;
    }

    bool ok() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    T takeValue() { return std::move(*value_); }
    const QString& error() const { return error_; }

private:
    Outcome() = default;

    std::optional<T> value_;
    QString error_;
};

} // namespace framework::updater
