// String: Unicode text, stored as UTF-32 code points like the engine's strings.
//
// Storage is a copy-on-write buffer of the code points followed by one NUL; an empty String holds
// no buffer. Text from `const char *` is Latin-1 (each byte one code point); UTF-8 goes through
// String::utf8() / parse_utf8().
#pragma once

#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/char_utils.hpp>
#include <godot_cpp/variant/shared_buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace godot {

class Array;
class PackedInt32Array;
class PackedStringArray;
class StringName;
class Variant;

class String {
    friend class Variant;

    internal::SharedBuffer<char32_t> _cowdata;

    // Takes the code points (without NUL) as the new contents.
    void _take(internal::BufferItems<char32_t> &&p_chars);
    void _assign_latin1(const char *p_from, int64_t p_length);
    void _assign_utf32(const char32_t *p_from, int64_t p_length);
    void _assign_utf16(const char16_t *p_from, int64_t p_length);
    void _assign_wide(const wchar_t *p_from);
    bool _equals_latin1(const char *p_str) const;
    bool _equals_utf32(const char32_t *p_str) const;

public:
    String();
    String(const String &p_from);
    String(String &&p_from) noexcept;
    String(const StringName &p_from);
    String(const char *p_from);
    String(const wchar_t *p_from);
    String(const char16_t *p_from);
    String(const char32_t *p_from);
    ~String();

    String &operator=(const String &p_other);
    String &operator=(String &&p_other) noexcept;
    String &operator=(const char *p_str);
    String &operator=(const wchar_t *p_str);
    String &operator=(const char16_t *p_str);
    String &operator=(const char32_t *p_str);

    // Stand-in extras: construction from a code-point buffer of known length (NULs are kept), and
    // a string of one code point.
    static String from_utf32(const char32_t *p_from, int64_t p_length);
    static String chr(char32_t p_char);

    // UTF-8. Each invalid or truncated sequence (a maximal ill-formed subpart, as Unicode
    // recommends) becomes one U+FFFD; overlong forms, surrogates and values above U+10FFFF are
    // invalid. With p_len < 0 the input ends at the first NUL; with an explicit length, NUL bytes
    // are kept as U+0000. parse_utf8 returns ERR_INVALID_DATA when a replacement was made (the text
    // is still set).
    static String utf8(const char *p_from, int64_t p_len = -1);
    Error parse_utf8(const char *p_from, int64_t p_len = -1);
    static String utf16(const char16_t *p_from, int64_t p_len = -1);
    Error parse_utf16(const char16_t *p_from, int64_t p_len = -1,
                      bool p_default_little_endian = true);

    // Encoders. Code points that cannot be encoded (surrogates, > U+10FFFF) become U+FFFD;
    // ascii() keeps the low 8 bits of each code point.
    CharString utf8() const;
    CharString ascii() const;
    Char16String utf16() const;
    Char32String utf32() const;
    CharWideString wide_string() const;

    static String num(double p_num, int64_t p_decimals = -1);
    static String num_int64(int64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    static String num_uint64(int64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    static String num_real(double p_num, bool p_trailing = true);
    static String num_scientific(double p_num);

    // Resizes to p_size code points including the terminating NUL (like the engine's).
    Error resize(int64_t p_size);

    String to_upper() const;
    String to_lower() const;
    PackedStringArray split(const String &p_delimiter = String(), bool p_allow_empty = true,
                            int64_t p_maxsplit = 0) const;
    String strip_edges(bool p_left = true, bool p_right = true) const;
    bool is_empty() const;
    int64_t length() const;
    bool begins_with(const String &p_text) const;
    bool ends_with(const String &p_text) const;
    String trim_prefix(const String &p_prefix) const;
    String trim_suffix(const String &p_suffix) const;
    // True for an optional '+' or '-' followed by one or more ASCII digits, nothing else (any
    // length).
    bool is_valid_int() const;
    // The engine's rule: digits before the first '.' are accumulated and every other character is
    // skipped; a '-' flips the sign while no non-zero digit has been read. A value beyond the int64
    // range saturates at INT64_MAX / INT64_MIN (the engine also logs an error; this layer does
    // not).
    int64_t to_int() const;
    double to_float() const;
    String substr(int64_t p_from, int64_t p_len = -1) const;
    int64_t find(const String &p_what, int64_t p_from = 0) const;
    bool contains(const String &p_what) const;
    String join(const PackedStringArray &p_parts) const;
    String repeat(int64_t p_count) const;
    int64_t hash() const;

    bool operator==(const Variant &p_other) const;
    bool operator!=(const Variant &p_other) const;
    bool operator!() const;
    bool operator==(const String &p_other) const;
    bool operator!=(const String &p_other) const;
    bool operator<(const String &p_other) const;
    bool operator<=(const String &p_other) const;
    bool operator>(const String &p_other) const;
    bool operator>=(const String &p_other) const;
    bool operator==(const StringName &p_other) const;
    bool operator!=(const StringName &p_other) const;
    bool operator==(const char *p_str) const;
    bool operator!=(const char *p_str) const;
    bool operator==(const wchar_t *p_str) const;
    bool operator!=(const wchar_t *p_str) const;
    bool operator==(const char16_t *p_str) const;
    bool operator!=(const char16_t *p_str) const;
    bool operator==(const char32_t *p_str) const;
    bool operator!=(const char32_t *p_str) const;

    String operator+(const String &p_other) const;
    String operator+(const StringName &p_other) const;
    String operator+(const char *p_str) const;
    String operator+(const wchar_t *p_str) const;
    String operator+(const char16_t *p_str) const;
    String operator+(const char32_t *p_str) const;
    String operator+(char32_t p_char) const;
    String &operator+=(const String &p_str);
    String &operator+=(char32_t p_char);
    String &operator+=(const char *p_str);
    String &operator+=(const wchar_t *p_str);
    String &operator+=(const char16_t *p_str);
    String &operator+=(const char32_t *p_str);

    // GDScript-style formatting ("%s", "%d", "%5.2f", ...). An Array supplies the values in order;
    // any other value is the one value (an Array inside a Variant supplies its elements). A bad
    // format gives the error text as the result, e.g. "not enough arguments for format string".
    String operator%(const Variant &p_other) const;
    String operator%(bool p_other) const;
    String operator%(int64_t p_other) const;
    String operator%(double p_other) const;
    String operator%(const String &p_other) const;
    String operator%(const StringName &p_other) const;
    String operator%(const Array &p_other) const;
    String operator%(const PackedInt32Array &p_other) const;
    String operator%(const PackedStringArray &p_other) const;

    // Index length() (and 0 of an empty string) yields the terminating NUL; other out-of-range
    // indices throw std::out_of_range.
    const char32_t &operator[](int64_t p_index) const;
    char32_t &operator[](int64_t p_index);
    // Never nullptr: an empty string gives a pointer to a constant U"".
    const char32_t *ptr() const;
    // nullptr for an empty string.
    char32_t *ptrw();

    void *_native_ptr() const { return const_cast<String *>(this); }
};

String operator+(const char *p_chr, const String &p_str);
String operator+(const wchar_t *p_chr, const String &p_str);
String operator+(const char16_t *p_chr, const String &p_str);
String operator+(const char32_t *p_chr, const String &p_str);
String operator+(char32_t p_char, const String &p_str);

bool operator==(const char *p_chr, const String &p_str);
bool operator==(const wchar_t *p_chr, const String &p_str);
bool operator==(const char16_t *p_chr, const String &p_str);
bool operator==(const char32_t *p_chr, const String &p_str);
bool operator!=(const char *p_chr, const String &p_str);
bool operator!=(const wchar_t *p_chr, const String &p_str);
bool operator!=(const char16_t *p_chr, const String &p_str);
bool operator!=(const char32_t *p_chr, const String &p_str);

String itos(int64_t p_val);
String uitos(uint64_t p_val);
String rtos(double p_val);
String rtoss(double p_val);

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
