/*
 * Holds a call's value or its failure; both constructors convert implicitly, so a function can
 * return either one directly.
 */
#pragma once
#include "HistoryFailure.h"

#include <optional>
#include <utility>

// A call's answer: its value, or why there is none.
template <typename T>
class HistoryResult {
public:
    HistoryResult(T value) : answer(std::move(value)) {}
    HistoryResult(HistoryFailure failure) : why(std::move(failure)) {}

    bool ok() const { return answer.has_value(); }
    // Call only when ok() is true, since dereferencing an empty optional is undefined.
    const T& value() const { return *answer; }
    T& value() { return *answer; }
    const HistoryFailure& failure() const { return why; }

private:
    std::optional<T> answer;
    HistoryFailure why;
};
