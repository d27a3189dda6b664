// Character classification helpers on code points.
#pragma once

namespace godot {

// Tests single code points against fixed ASCII sets, independent of locale; every code point from
// 128 up gives false.
constexpr bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
constexpr bool is_hex_digit(char32_t c) {
    return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool is_ascii_upper_case(char32_t c) {
    return c >= U'A' && c <= U'Z';
}
constexpr bool is_ascii_lower_case(char32_t c) {
    return c >= U'a' && c <= U'z';
}
constexpr bool is_ascii_char(char32_t c) {
    return c < 128;
}
// Unicode spaces such as U+00A0 are not matched, only these six characters.
constexpr bool is_whitespace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r';
}

}  // namespace godot
