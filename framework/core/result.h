#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace framework {

// A value, or the plain text of why there is none. Never throws.
template <class T> class Result {
public:
    Result(T value)
        : value_(std::move(value)) {}
    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(QString error) {
        Result out;
        out.error_ = std::move(error);
        return out;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    T takeValue() { return std::move(*value_); }
    const QString& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    QString error_;
};

} // namespace framework
