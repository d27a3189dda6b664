// String: the engine's text value. Exactly one pointer to a reference-counted, copy-on-write block
// of UTF-32 code points followed by a NUL (no block = the empty string), so it can be placement-
// constructed in the 8 bytes a plug-in hands over.
//
// Memory: the operations returning bool report refused memory with false and leave the string as
// it was; those returning a new String throw std::bad_alloc (the interface layer catches it).
#pragma once

#include "values/cow_data.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

class Array;
class Variant;
template <typename T>
class PackedArray;

class String {
public:
    String() noexcept = default;
    String(const String &) noexcept = default;
    String(String &&) noexcept = default;
    String &operator=(const String &) noexcept = default;
    String &operator=(String &&) noexcept = default;
    ~String() = default;

    // How a decoder went.
    enum class Decode {
        ok,
        replaced,   // an invalid sequence became U+FFFD (the text is still set)
        no_memory,  // the string is unchanged
    };

    // Decoders: p_length < 0 reads up to the first NUL; an explicit length keeps NULs.
    // UTF-8: each maximal ill-formed subpart (overlong forms, surrogates, > U+10FFFF, truncated
    // sequences) becomes one U+FFFD. UTF-16: a lone surrogate becomes U+FFFD; a leading BOM
    // chooses the byte order and is dropped. UTF-32 keeps every value; wide is UTF-32 where
    // wchar_t has 32 bits (Linux, macOS: every value kept) and UTF-16 where it has 16 (Windows).
    Decode parse_utf8(const char *p_text, int64_t p_length = -1) noexcept;
    Decode parse_latin1(const char *p_text, int64_t p_length = -1) noexcept;
    Decode parse_utf16(const char16_t *p_text, int64_t p_length = -1,
                       bool p_default_little_endian = true) noexcept;
    Decode parse_utf32(const char32_t *p_text, int64_t p_length = -1) noexcept;
    Decode parse_wide(const wchar_t *p_text, int64_t p_length = -1) noexcept;

    // The same, throwing std::bad_alloc when memory is refused.
    static String from_utf8(const char *p_text, int64_t p_length = -1);
    static String from_utf8(std::string_view p_text) {
        return from_utf8(p_text.data(), static_cast<int64_t>(p_text.size()));
    }
    static String from_latin1(const char *p_text, int64_t p_length = -1);
    static String from_latin1(std::string_view p_text) {
        return from_latin1(p_text.data(), static_cast<int64_t>(p_text.size()));
    }
    static String from_utf16(const char16_t *p_text, int64_t p_length = -1);
    static String from_utf32(const char32_t *p_text, int64_t p_length = -1);
    static String from_utf32(std::u32string_view p_text) {
        return from_utf32(p_text.data(), static_cast<int64_t>(p_text.size()));
    }
    static String from_wide(const wchar_t *p_text, int64_t p_length = -1);
    static String chr(char32_t p_char);

    // Encoders. A code point UTF-8/UTF-16 cannot carry (a surrogate, > U+10FFFF) becomes U+FFFD
    // (in wide() too where wchar_t is UTF-16); latin1() keeps the low 8 bits of each code point.
    std::string utf8() const;
    std::string latin1() const;
    std::u16string utf16() const;
    std::u32string utf32() const;
    std::wstring wide() const;

    int64_t length() const noexcept;
    bool is_empty() const noexcept { return length() == 0; }
    // NUL-terminated, never nullptr (U"" for an empty string).
    const char32_t *ptr() const noexcept;
    // The code points for writing (the block becomes this string's own); nullptr for an empty
    // string or when memory is refused.
    char32_t *ptrw() noexcept;
    // Index 0..length() (length() is the NUL); 0 outside.
    char32_t operator[](int64_t p_index) const noexcept;
    // Resizes the storage to p_size code points INCLUDING the terminating NUL, as the engine's
    // string_resize does (the caller writes the NUL); 0 empties the string.
    bool resize(int64_t p_size) noexcept;
    bool set_length(int64_t p_length) noexcept;  // keeps the NUL in place
    void clear() noexcept { data_.clear(); }

    bool append(const String &p_text) noexcept;
    bool append(char32_t p_char) noexcept;
    bool append_latin1(std::string_view p_text) noexcept;
    bool append_utf32(const char32_t *p_text, int64_t p_length) noexcept;
    bool append_utf8(std::string_view p_text) noexcept;
    String &operator+=(const String &p_text);  // throw std::bad_alloc
    String &operator+=(char32_t p_char);
    String operator+(const String &p_text) const;

    bool operator==(const String &p_other) const noexcept;
    bool operator!=(const String &p_other) const noexcept { return !(*this == p_other); }
    bool operator<(const String &p_other) const noexcept;  // by code point
    bool operator<=(const String &p_other) const noexcept { return !(p_other < *this); }
    bool operator>(const String &p_other) const noexcept { return p_other < *this; }
    bool operator>=(const String &p_other) const noexcept { return !(*this < p_other); }
    bool equals_latin1(std::string_view p_text) const noexcept;
    bool shares_storage_with(const String &p_other) const noexcept {
        return data_.is_shared_with(p_other.data_);
    }

    // The engine's string hash (djb2 over the code points).
    uint32_t hash() const noexcept;

    // Algorithms, with the engine's semantics.
    String substr(int64_t p_from, int64_t p_length = -1) const;
    // Parts between delimiters; an empty delimiter splits into single characters. p_maxsplit > 0
    // splits at most that many times (the rest stays in the last part).
    PackedArray<String> split(const String &p_delimiter = String(), bool p_allow_empty = true,
                              int64_t p_maxsplit = 0) const;
    // Removes code points <= 32 (spaces, control characters) from the ends.
    String strip_edges(bool p_left = true, bool p_right = true) const;
    // Simple one-to-one Unicode case mapping.
    String to_upper() const;
    String to_lower() const;
    // True for an optional '+' or '-' followed by one or more ASCII digits, nothing else.
    bool is_valid_int() const noexcept;
    // The engine's rule: digits before the first '.' are accumulated, everything else skipped; a
    // '-' flips the sign while no non-zero digit has been read. Saturates at INT64_MAX/INT64_MIN.
    int64_t to_int() const noexcept;
    double to_float() const noexcept;
    bool begins_with(const String &p_text) const noexcept;
    bool ends_with(const String &p_text) const noexcept;
    // First index of p_what at or after p_from, -1 when absent.
    int64_t find(const String &p_what, int64_t p_from = 0) const noexcept;
    bool contains(const String &p_what) const noexcept { return find(p_what) >= 0; }
    String replace(const String &p_what, const String &p_with) const;
    String join(const PackedArray<String> &p_parts) const;
    String repeat(int64_t p_count) const;
    // C escapes (\\ \a \b \f \n \r \t \v \' \") and the text in double quotes, as the engine
    // writes strings inside containers.
    String c_escape() const;
    String quote() const;

    static String num_int64(int64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    static String num_uint64(uint64_t p_number, int64_t p_base = 10, bool p_capitalize_hex = false);
    // p_decimals < 0: up to 14 significant decimals, trailing zeros dropped (the engine's num()).
    static String num(double p_number, int64_t p_decimals = -1);
    // Fifteen significant digits, exponent form when shorter ("1e+20", "0.1"); "inf", "nan".
    static String num_scientific(double p_number);
    // A float's text as the engine prints it: num_scientific (for a single-precision float the
    // shortest text that reads back as the same float), ".0" added to whole numbers when
    // p_trailing ("1.0", "0.1", "1e+20", "inf", "nan").
    static String num_real(double p_number, bool p_trailing = true);
    static String num_real(float p_number, bool p_trailing = true);

    // String % values: Godot's format rules (%s %c %d %o %x %X %f %v, width, precision, padding,
    // '*'). An Array supplies the values in order, anything else is the one value. On a bad format
    // the result is the error text ("not enough arguments for format string", ...) and *r_error is
    // set true.
    String format(const Variant &p_values, bool *r_error = nullptr) const;
    String sprintf(const Array &p_values, bool *r_error = nullptr) const;

private:
    friend class StringName;
    CowData<char32_t> data_;  // code points + NUL, or no block
};

static_assert(sizeof(String) == 8, "String is the engine's 8 bytes");
static_assert(std::is_standard_layout_v<String>, "placement-constructed in plug-in storage");

String operator+(const char32_t *p_left, const String &p_right);

// Simple one-to-one Unicode case mapping of one code point.
char32_t to_upper_char(char32_t p_char) noexcept;
char32_t to_lower_char(char32_t p_char) noexcept;

}  // namespace values
}  // namespace engine
}  // namespace orvane

namespace std {
template <>
struct hash<orvane::engine::values::String> {
    size_t operator()(const orvane::engine::values::String &p_string) const noexcept {
        return p_string.hash();
    }
};
}  // namespace std
