#pragma once

#include "engine/io/FileReason.h"

#include <iosfwd>
#include <optional>
#include <utility>
#include <variant>

// Why an operation of the picture-file layer did not succeed.
struct Failure {
    FileReason reason;
};

std::ostream& operator<<(std::ostream& out, const Failure& failure);

// A value, or the failure that kept it from being made. Reading the side that
// is not there throws rather than reading garbage.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Failure& failure() const& { return std::get<1>(state_); }
    Failure&& failure() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, Failure> state_;
};

// An operation that only succeeds or fails; a default-made one succeeded.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    const Failure& failure() const& { return failure_.value(); }
    Failure&& failure() && { return std::move(failure_).value(); }

private:
    std::optional<Failure> failure_;
};
