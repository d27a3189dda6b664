// Two's-complement wrap-around of 32-bit values, written in unsigned arithmetic so that it is
// defined behaviour.
#pragma once

#include <cstdint>

namespace OrvaneVM::core {

constexpr int32_t to_signed(uint32_t value) {
    return value <= 0x7FFFFFFFu ? static_cast<int32_t>(value)
                                : static_cast<int32_t>(value - 0x80000000u) - 0x7FFFFFFF - 1;
}
constexpr uint32_t to_unsigned(int32_t value) {
    return static_cast<uint32_t>(value);
}
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) + to_unsigned(b));
}
constexpr int32_t wrapping_sub(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) - to_unsigned(b));
}
constexpr int32_t wrapping_mul(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) * to_unsigned(b));
}
constexpr int32_t wrapping_div(int32_t a, int32_t b) {
    // The one quotient that does not fit, -2147483648 / -1, wraps to -2147483648 like the other
    // operations.
    return b == -1 ? to_signed(0u - to_unsigned(a)) : a / b;
}

}  // namespace OrvaneVM::core
