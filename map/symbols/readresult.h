#pragma once
// The outcome of reading one library file: the value, or a message (Polish,
// for the user) saying what is wrong with the file.
#include <optional>
#include <string>
#include <utility>

template <class T>
class ReadResult {
public:
    static ReadResult Ok(T value) {
        ReadResult r;
        r.value_ = std::move(value);
        return r;
    }
    static ReadResult Fail(std::string error) {
        ReadResult r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    ReadResult() = default;
    std::optional<T> value_;
    std::string error_;
};
