// String: the engine's text value, held as opaque storage of the engine's size.
//
// Every operation is the engine's: construction, copy and destruction go through the constructor
// and destructor the engine gives for String, text through the string_* interface functions, and
// the methods (to_upper, split, ...) through the engine's builtin methods. Text from
// `const char *` is Latin-1 (each byte one code point); UTF-8 goes through String::utf8() /
// parse_utf8().
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/char_utils.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace godot {

class Array;
class PackedInt32Array;
class PackedStringArray;
class StringName;
class Variant;

class String {
    static constexpr size_t STRING_SIZE = 8;
    alignas(8) uint8_t opaque[STRING_SIZE] = {};

    friend class Variant;
    friend class StringName;

    // The String held by a Variant (of type STRING).
    String(const Variant *p_variant);

public:
    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[STRING_SIZE]>(&opaque);
    }

    String();
    String(const String &p_from);
    String(const StringName &p_from);
    String(String &&p_other);
    String(const char *p_from);
    String(const wchar_t *p_from);
    String(const char16_t *p_from);
    String(const char32_t *p_from);
    ~String();

    String &operator=(const String &p_other);
    String &operator=(String &&p_other);
    String &operator=(const char *p_str);
    String &operator=(const wchar_t *p_str);
    String &operator=(const char16_t *p_str);
    String &operator=(const char32_t *p_str);

    int64_t length() const;
    String substr(int64_t p_from, int64_t p_len = -1) const;
    int64_t find(const String &p_what, int64_t p_from = 0) const;
    bool begins_with(const String &p_text) const;
    bool ends_with(const String &p_text) const;
    String repeat(int64_t p_count) const;
    PackedStringArray split(const String &p_delimiter = String(), bool p_allow_empty = true,
                            int64_t p_maxsplit = 0) const;
    String join(const PackedStringArray &p_parts) const;
    String to_upper() const;
    String to_lower() const;
    String strip_edges(bool p_left = true, bool p_right = true) const;
    int64_t hash() const;
    bool is_empty() const;
    bool contains(const String &p_what) const;
    bool is_valid_int() const;
    int64_t to_int() const;
    double to_float() const;
    String trim_prefix(const String &p_prefix) const;
    String trim_suffix(const String &p_suffix) const;
    static String num_scientific(double p_number);
    static String num(double p_number, int64_t p_decimals = -1);
    static String num_int64(int64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    static String num_uint64(int64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    static String chr(int64_t p_char);

    // UTF-8 in: with p_len < 0 the text ends at the first NUL; with a length, NUL bytes are kept.
    // parse_utf8 returns the engine's result (an error when a sequence was invalid).
    static String utf8(const char *p_from, int64_t p_len = -1);
    Error parse_utf8(const char *p_from, int64_t p_len = -1);
    static String utf16(const char16_t *p_from, int64_t p_len = -1);
    Error parse_utf16(const char16_t *p_from, int64_t p_len = -1,
                      bool p_default_little_endian = true);
    // The text as characters; std::bad_alloc when there is no memory for the copy.
    CharString utf8() const;
    CharString ascii() const;
    Char16String utf16() const;
    Char32String utf32() const;
    CharWideString wide_string() const;
    static String num_real(double p_num, bool p_trailing = true);
    // Resizes to p_size code points including the terminating NUL (the engine's rule).
    Error resize(int64_t p_size);

    bool operator==(const Variant &p_other) const;
    bool operator!=(const Variant &p_other) const;
    bool operator!() const;
    bool operator==(const String &p_other) const;
    bool operator!=(const String &p_other) const;
    bool operator<(const String &p_other) const;
    bool operator<=(const String &p_other) const;
    bool operator>(const String &p_other) const;
    bool operator>=(const String &p_other) const;
    String operator+(const String &p_other) const;
    bool operator==(const StringName &p_other) const;
    bool operator!=(const StringName &p_other) const;
    String operator+(const StringName &p_other) const;

    // The engine's formatting (String % value): an Array supplies the values in order.
    String operator%(const Variant &p_other) const;
    String operator%(bool p_other) const;
    String operator%(int64_t p_other) const;
    String operator%(double p_other) const;
    String operator%(const String &p_other) const;
    String operator%(const StringName &p_other) const;
    String operator%(const Array &p_other) const;
    String operator%(const PackedInt32Array &p_other) const;
    String operator%(const PackedStringArray &p_other) const;

    bool operator==(const char *p_str) const;
    bool operator==(const wchar_t *p_str) const;
    bool operator==(const char16_t *p_str) const;
    bool operator==(const char32_t *p_str) const;
    bool operator!=(const char *p_str) const;
    bool operator!=(const wchar_t *p_str) const;
    bool operator!=(const char16_t *p_str) const;
    bool operator!=(const char32_t *p_str) const;
    String operator+(const char *p_str) const;
    String operator+(const wchar_t *p_str) const;
    String operator+(const char16_t *p_str) const;
    String operator+(const char32_t *p_str) const;
    String operator+(char32_t p_char) const;
    String &operator+=(const String &p_str);
    String &operator+=(char32_t p_char);
    String &operator+=(const char *p_str);
    String &operator+=(const wchar_t *p_str);
    String &operator+=(const char32_t *p_str);

    // Index length() yields the terminating NUL; an index the engine refuses throws
    // std::out_of_range.
    const char32_t &operator[](int64_t p_index) const;
    char32_t &operator[](int64_t p_index);
    // Never nullptr.
    const char32_t *ptr() const;
    char32_t *ptrw();
};

bool operator==(const char *p_chr, const String &p_str);
bool operator==(const wchar_t *p_chr, const String &p_str);
bool operator==(const char16_t *p_chr, const String &p_str);
bool operator==(const char32_t *p_chr, const String &p_str);
bool operator!=(const char *p_chr, const String &p_str);
bool operator!=(const wchar_t *p_chr, const String &p_str);
bool operator!=(const char16_t *p_chr, const String &p_str);
bool operator!=(const char32_t *p_chr, const String &p_str);
String operator+(const char *p_chr, const String &p_str);
String operator+(const wchar_t *p_chr, const String &p_str);
String operator+(const char16_t *p_chr, const String &p_str);
String operator+(const char32_t *p_chr, const String &p_str);
String operator+(char32_t p_char, const String &p_str);
String itos(int64_t p_val);
String uitos(uint64_t p_val);
String rtos(double p_val);
String rtoss(double p_val);

static_assert(sizeof(String) == 8, "String is the engine's 8 bytes");

}  // namespace godot

// split() returns a PackedStringArray: make it complete for every user of String.
#include <godot_cpp/variant/packed_string_array.hpp>

namespace std {
template <>
struct hash<godot::String> {
    size_t operator()(const godot::String &p_string) const noexcept {
        return static_cast<size_t>(p_string.hash());
    }
};
}  // namespace std
