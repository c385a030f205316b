// Checked integer arithmetic and narrowing: an overflow raises EIntOverflow and an out-of-range
// conversion raises ERangeError, instead of wrapping.
#pragma once

#include "platform/Exceptions.h"

#include <concepts>
#include <utility>

template <std::integral T> T CheckedAdd(T a, T b)
{
    T result;
    if (__builtin_add_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

template <std::integral T> T CheckedSub(T a, T b)
{
    T result;
    if (__builtin_sub_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

template <std::integral T> T CheckedMul(T a, T b)
{
    T result;
    if (__builtin_mul_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

// True when v fits in To.
template <std::integral To, std::integral From> constexpr bool InRange(From v) noexcept
{
    return std::in_range<To>(v);
}

// Converts v to To, raising ERangeError ("Range check error") when it does not fit.
template <std::integral To, std::integral From> To RangeChecked(From v)
{
    if (!std::in_range<To>(v))
        throw ERangeError();
    return static_cast<To>(v);
}

// Raises ERangeError when index is not in [0, count).
template <std::integral I, std::integral C> void CheckIndex(I index, C count)
{
    if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, count))
        throw ERangeError();
}
