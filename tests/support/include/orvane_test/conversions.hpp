// Conversions between the engine's value types and plain std types, so that expectations read as
// data and failures print readable values.
#pragma once

#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane_test {

// Text from UTF-8 bytes (a `const char *` converts as Latin-1, which is not what a test means).
inline godot::String text(std::string_view utf8) {
    return godot::String::utf8(utf8.data(), static_cast<int64_t>(utf8.size()));
}

// The UTF-8 bytes of a text, NUL characters included.
inline std::string utf8(const godot::String &value) {
    const godot::CharString bytes = value.utf8();
    return std::string(bytes.get_data(), static_cast<std::size_t>(bytes.length()));
}

inline std::vector<std::string> lines(const godot::PackedStringArray &list) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (int64_t i = 0; i < list.size(); ++i) {
        result.push_back(utf8(list[i]));
    }
    return result;
}

inline std::vector<int32_t> values(const godot::PackedInt32Array &list) {
    std::vector<int32_t> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (int64_t i = 0; i < list.size(); ++i) {
        result.push_back(list[i]);
    }
    return result;
}

inline godot::PackedInt32Array packed(const std::vector<int32_t> &list) {
    godot::PackedInt32Array result;
    for (const int32_t value : list) {
        result.append(value);
    }
    return result;
}

}  // namespace orvane_test
