// String: construction, encodings, and the text operations.
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace godot {

namespace {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

template <typename T>
int64_t c_length(const T *p_str) {
    int64_t n = 0;
    if (p_str != nullptr) {
        while (p_str[n] != T(0)) {
            ++n;
        }
    }
    return n;
}

bool is_surrogate(uint32_t p_code) {
    return p_code >= 0xD800 && p_code <= 0xDFFF;
}

// Appends the UTF-8 form of one code point; unencodable values become U+FFFD.
void encode_utf8(uint32_t p_code, std::vector<char> &r_out) {
    if (is_surrogate(p_code) || p_code > 0x10FFFF) {
        p_code = REPLACEMENT_CHAR;
    }
    auto put = [&r_out](uint32_t p_byte) {
        r_out.push_back(static_cast<char>(static_cast<unsigned char>(p_byte)));
    };
    if (p_code < 0x80) {
        put(p_code);
    } else if (p_code < 0x800) {
        put(0xC0 | (p_code >> 6));
        put(0x80 | (p_code & 0x3F));
    } else if (p_code < 0x10000) {
        put(0xE0 | (p_code >> 12));
        put(0x80 | ((p_code >> 6) & 0x3F));
        put(0x80 | (p_code & 0x3F));
    } else {
        put(0xF0 | (p_code >> 18));
        put(0x80 | ((p_code >> 12) & 0x3F));
        put(0x80 | ((p_code >> 6) & 0x3F));
        put(0x80 | (p_code & 0x3F));
    }
}

// Decodes UTF-8. Every maximal ill-formed subpart becomes one U+FFFD. Returns false when a
// replacement was made.
bool decode_utf8(const unsigned char *p_bytes, size_t p_length,
                 internal::BufferItems<char32_t> &r_out) {
    bool valid = true;
    r_out.reserve(p_length);
    size_t i = 0;
    while (i < p_length) {
        const unsigned char lead = p_bytes[i];
        if (lead < 0x80) {
            r_out.push_back(lead);
            ++i;
            continue;
        }
        int need = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            code = lead & 0x0Fu;
            if (lead == 0xE0) {
                low = 0xA0;  // no overlong forms
            } else if (lead == 0xED) {
                high = 0x9F;  // no surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            code = lead & 0x07u;
            if (lead == 0xF0) {
                low = 0x90;  // no overlong forms
            } else if (lead == 0xF4) {
                high = 0x8F;  // nothing above U+10FFFF
            }
        } else {
            r_out.push_back(REPLACEMENT_CHAR);
            valid = false;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= p_length || p_bytes[j] < low || p_bytes[j] > high) {
                complete = false;
                break;
            }
            code = (code << 6) | (p_bytes[j] & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            r_out.push_back(static_cast<char32_t>(code));
        } else {
            r_out.push_back(REPLACEMENT_CHAR);
            valid = false;
        }
        i = j;  // the offending byte, if any, starts the next sequence
    }
    return valid;
}

bool decode_utf16(const char16_t *p_units, size_t p_length, bool p_swap,
                  internal::BufferItems<char32_t> &r_out) {
    bool valid = true;
    auto unit = [&](size_t p_index) -> uint32_t {
        uint32_t u = p_units[p_index];
        return p_swap ? (((u & 0xFFu) << 8) | (u >> 8)) : u;
    };
    r_out.reserve(p_length);
    for (size_t i = 0; i < p_length; ++i) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < p_length) {
            const uint32_t next = unit(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                r_out.push_back(
                    static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00)));
                ++i;
                continue;
            }
        }
        if (is_surrogate(u)) {
            r_out.push_back(REPLACEMENT_CHAR);
            valid = false;
        } else {
            r_out.push_back(static_cast<char32_t>(u));
        }
    }
    return valid;
}

void encode_utf16(uint32_t p_code, std::vector<char16_t> &r_out) {
    if (is_surrogate(p_code) || p_code > 0x10FFFF) {
        p_code = REPLACEMENT_CHAR;
    }
    if (p_code < 0x10000) {
        r_out.push_back(static_cast<char16_t>(p_code));
    } else {
        const uint32_t v = p_code - 0x10000;
        r_out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        r_out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
}

String digits_of(uint64_t p_magnitude, bool p_negative, int64_t p_base, bool p_capitalize) {
    if (p_base < 2 || p_base > 36) {
        return String();
    }
    const char *digits = p_capitalize ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      : "0123456789abcdefghijklmnopqrstuvwxyz";
    const uint64_t base = static_cast<uint64_t>(p_base);
    char32_t buffer[66];
    int pos = 66;
    do {
        buffer[--pos] = static_cast<char32_t>(digits[p_magnitude % base]);
        p_magnitude /= base;
    } while (p_magnitude != 0);
    if (p_negative) {
        buffer[--pos] = U'-';
    }
    return String::from_utf32(buffer + pos, 66 - pos);
}

// The characters p_encode appends to a list for each of the p_length code points at p_chars.
template <typename C, typename F>
CharStringT<C> encode_each(const char32_t *p_chars, int64_t p_length, F p_encode) {
    std::vector<C> units;
    units.reserve(static_cast<size_t>(p_length));
    for (int64_t i = 0; i < p_length; ++i) {
        p_encode(static_cast<uint32_t>(p_chars[i]), units);
    }
    return CharStringT<C>(units.data(), static_cast<int64_t>(units.size()));
}

String from_c_text(const char *p_text) {
    return String(p_text);
}

}  // namespace

// ---- construction ----

void String::_take(internal::BufferItems<char32_t> &&p_chars) {
    if (p_chars.empty()) {
        _cowdata.clear();
        return;
    }
    internal::SharedBuffer<char32_t> fresh;
    internal::BufferItems<char32_t> &items = fresh.write();
    items = std::move(p_chars);
    items.push_back(0);
    _cowdata.swap(fresh);
}

void String::_assign_latin1(const char *p_from, int64_t p_length) {
    internal::BufferItems<char32_t> chars;
    if (p_from != nullptr && p_length > 0) {
        chars.reserve(static_cast<size_t>(p_length));
        for (int64_t i = 0; i < p_length; ++i) {
            chars.push_back(static_cast<unsigned char>(p_from[i]));
        }
    }
    _take(std::move(chars));
}

void String::_assign_utf32(const char32_t *p_from, int64_t p_length) {
    internal::BufferItems<char32_t> chars;
    if (p_from != nullptr && p_length > 0) {
        chars.assign(p_from, p_from + p_length);
    }
    _take(std::move(chars));
}

void String::_assign_utf16(const char16_t *p_from, int64_t p_length) {
    internal::BufferItems<char32_t> chars;
    if (p_from != nullptr && p_length > 0) {
        decode_utf16(p_from, static_cast<size_t>(p_length), false, chars);
    }
    _take(std::move(chars));
}

void String::_assign_wide(const wchar_t *p_from) {
    const int64_t length = c_length(p_from);
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        std::vector<char16_t> units(p_from, p_from + length);
        _assign_utf16(units.data(), length);
    } else {
        internal::BufferItems<char32_t> chars;
        chars.reserve(static_cast<size_t>(length));
        for (int64_t i = 0; i < length; ++i) {
            chars.push_back(static_cast<char32_t>(p_from[i]));
        }
        _take(std::move(chars));
    }
}

String::String() = default;
String::String(const String &p_from) = default;
String::String(String &&p_from) noexcept = default;
String::String(const StringName &p_from) : String(p_from._name) {}
String::String(const char *p_from) {
    _assign_latin1(p_from, c_length(p_from));
}
String::String(const wchar_t *p_from) {
    _assign_wide(p_from);
}
String::String(const char16_t *p_from) {
    _assign_utf16(p_from, c_length(p_from));
}
String::String(const char32_t *p_from) {
    _assign_utf32(p_from, c_length(p_from));
}
String::~String() = default;

String &String::operator=(const String &p_other) = default;
String &String::operator=(String &&p_other) noexcept = default;
String &String::operator=(const char *p_str) {
    _assign_latin1(p_str, c_length(p_str));
    return *this;
}
String &String::operator=(const wchar_t *p_str) {
    _assign_wide(p_str);
    return *this;
}
String &String::operator=(const char16_t *p_str) {
    _assign_utf16(p_str, c_length(p_str));
    return *this;
}
String &String::operator=(const char32_t *p_str) {
    _assign_utf32(p_str, c_length(p_str));
    return *this;
}

String String::from_utf32(const char32_t *p_from, int64_t p_length) {
    String result;
    result._assign_utf32(p_from, p_length);
    return result;
}

String String::chr(char32_t p_char) {
    return from_utf32(&p_char, 1);
}

// ---- encodings ----

String String::utf8(const char *p_from, int64_t p_len) {
    String result;
    result.parse_utf8(p_from, p_len);
    return result;
}

Error String::parse_utf8(const char *p_from, int64_t p_len) {
    if (p_from == nullptr) {
        _cowdata.clear();
        return p_len > 0 ? ERR_INVALID_PARAMETER : OK;
    }
    const size_t length = p_len < 0 ? std::strlen(p_from) : static_cast<size_t>(p_len);
    internal::BufferItems<char32_t> chars;
    const bool valid = decode_utf8(reinterpret_cast<const unsigned char *>(p_from), length, chars);
    _take(std::move(chars));
    return valid ? OK : ERR_INVALID_DATA;
}

String String::utf16(const char16_t *p_from, int64_t p_len) {
    String result;
    result.parse_utf16(p_from, p_len);
    return result;
}

Error String::parse_utf16(const char16_t *p_from, int64_t p_len, bool p_default_little_endian) {
    if (p_from == nullptr) {
        _cowdata.clear();
        return p_len > 0 ? ERR_INVALID_PARAMETER : OK;
    }
    size_t length = p_len < 0 ? static_cast<size_t>(c_length(p_from)) : static_cast<size_t>(p_len);
    const uint16_t probe = 1;
    unsigned char first_byte = 0;
    std::memcpy(&first_byte, &probe, 1);
    const bool host_little_endian = first_byte == 1;
    bool swap = p_default_little_endian != host_little_endian;
    if (length > 0 && (p_from[0] == 0xFEFF || p_from[0] == 0xFFFE)) {
        swap = p_from[0] == 0xFFFE;  // a byte-order mark decides
        ++p_from;
        --length;
    }
    internal::BufferItems<char32_t> chars;
    const bool valid = decode_utf16(p_from, length, swap, chars);
    _take(std::move(chars));
    return valid ? OK : ERR_INVALID_DATA;
}

CharString String::utf8() const {
    return encode_each<char>(ptr(), length(), encode_utf8);
}

CharString String::ascii() const {
    return encode_each<char>(ptr(), length(), [](uint32_t p_code, std::vector<char> &r_out) {
        r_out.push_back(static_cast<char>(static_cast<unsigned char>(p_code & 0xFFu)));
    });
}

Char16String String::utf16() const {
    return encode_each<char16_t>(ptr(), length(), encode_utf16);
}

Char32String String::utf32() const {
    return Char32String(_cowdata.data(), length());
}

CharWideString String::wide_string() const {
    std::vector<wchar_t> chars;
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        const Char16String units = utf16();
        for (int64_t i = 0; i < units.length(); ++i) {
            chars.push_back(static_cast<wchar_t>(units.ptr()[i]));
        }
    } else {
        for (int64_t i = 0; i < length(); ++i) {
            chars.push_back(static_cast<wchar_t>(_cowdata.data()[i]));
        }
    }
    return CharWideString(chars.data(), static_cast<int64_t>(chars.size()));
}

// ---- numbers ----

String String::num_int64(int64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    const bool negative = p_number < 0;
    // Magnitude in unsigned arithmetic, so INT64_MIN needs no special case.
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(p_number) : static_cast<uint64_t>(p_number);
    return digits_of(magnitude, negative, p_base, p_capitalize_hex);
}

String String::num_uint64(int64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    return digits_of(static_cast<uint64_t>(p_number), false, p_base, p_capitalize_hex);
}

String String::num(double p_num, int64_t p_decimals) {
    if (std::isnan(p_num)) {
        return from_c_text("nan");
    }
    if (std::isinf(p_num)) {
        return from_c_text(p_num < 0 ? "-inf" : "inf");
    }
    int decimals;
    if (p_decimals < 0) {
        // 14 significant digits, no exponent.
        const double magnitude = std::fabs(p_num);
        const int integer_digits =
            magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
        decimals = integer_digits >= 14 ? 0 : 14 - integer_digits;
    } else {
        decimals = p_decimals > 32 ? 32 : static_cast<int>(p_decimals);
    }
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, p_num);
    for (char *c = buffer; *c != 0; ++c) {
        if (*c == ',') {
            *c = '.';  // whatever the C locale's decimal separator
        }
    }
    if (p_decimals < 0 && std::strchr(buffer, '.') != nullptr) {
        size_t end = std::strlen(buffer);
        while (end > 0 && buffer[end - 1] == '0') {
            buffer[--end] = 0;
        }
        if (end > 0 && buffer[end - 1] == '.') {
            buffer[--end] = 0;
        }
    }
    if (std::strcmp(buffer, "-0") == 0) {
        return from_c_text("-0");
    }
    return from_c_text(buffer);
}

String String::num_real(double p_num, bool p_trailing) {
    String result = num(p_num);
    if (p_trailing && std::isfinite(p_num) && !result.contains(String(".")) &&
        !result.contains(String("e"))) {
        result += ".0";
    }
    return result;
}

String String::num_scientific(double p_num) {
    if (std::isnan(p_num)) {
        return from_c_text("nan");
    }
    if (std::isinf(p_num)) {
        return from_c_text(p_num < 0 ? "-inf" : "inf");
    }
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.15g", p_num);
    for (char *c = buffer; *c != 0; ++c) {
        if (*c == ',') {
            *c = '.';
        }
    }
    return from_c_text(buffer);
}

// ---- size and access ----

Error String::resize(int64_t p_size) {
    return internal::resize_terminated(_cowdata, p_size);
}

bool String::is_empty() const {
    return length() == 0;
}

int64_t String::length() const {
    const size_t size = _cowdata.size();
    return size == 0 ? 0 : static_cast<int64_t>(size - 1);
}

const char32_t &String::operator[](int64_t p_index) const {
    if (p_index < 0 || p_index > length()) {
        throw std::out_of_range("String index out of range");
    }
    return ptr()[p_index];
}

char32_t &String::operator[](int64_t p_index) {
    if (p_index < 0 || p_index > length() || _cowdata.empty()) {
        throw std::out_of_range("String index out of range");
    }
    return _cowdata.pin()[p_index];
}

const char32_t *String::ptr() const {
    const char32_t *data = _cowdata.data();
    return data != nullptr ? data : U"";
}

char32_t *String::ptrw() {
    return _cowdata.pin();
}

// ---- text operations ----

String String::to_upper() const {
    internal::BufferItems<char32_t> chars(ptr(), ptr() + length());
    for (char32_t &c : chars) {
        c = _find_upper(c);
    }
    String result;
    result._take(std::move(chars));
    return result;
}

String String::to_lower() const {
    internal::BufferItems<char32_t> chars(ptr(), ptr() + length());
    for (char32_t &c : chars) {
        c = _find_lower(c);
    }
    String result;
    result._take(std::move(chars));
    return result;
}

PackedStringArray String::split(const String &p_delimiter, bool p_allow_empty,
                                int64_t p_maxsplit) const {
    PackedStringArray pieces;
    const int64_t len = length();
    if (len == 0) {
        if (p_allow_empty) {
            pieces.push_back(String());
        }
        return pieces;
    }
    const int64_t delimiter_length = p_delimiter.length();
    int64_t from = 0;
    while (true) {
        int64_t end = delimiter_length == 0 ? from + 1 : find(p_delimiter, from);
        if (end < 0) {
            end = len;
        }
        if (p_allow_empty || end > from) {
            if (p_maxsplit > 0 && pieces.size() == p_maxsplit) {
                pieces.push_back(substr(from, len - from));  // the rest, unsplit
                break;
            }
            pieces.push_back(substr(from, end - from));
        }
        if (end == len) {
            break;
        }
        from = end + delimiter_length;
    }
    return pieces;
}

String String::strip_edges(bool p_left, bool p_right) const {
    const char32_t *chars = ptr();
    int64_t begin = 0;
    int64_t end = length();
    if (p_left) {
        while (begin < end && chars[begin] <= 32) {
            ++begin;
        }
    }
    if (p_right) {
        while (end > begin && chars[end - 1] <= 32) {
            --end;
        }
    }
    return substr(begin, end - begin);
}

bool String::begins_with(const String &p_text) const {
    const int64_t n = p_text.length();
    return n <= length() && std::equal(p_text.ptr(), p_text.ptr() + n, ptr());
}

bool String::ends_with(const String &p_text) const {
    const int64_t n = p_text.length();
    return n <= length() && std::equal(p_text.ptr(), p_text.ptr() + n, ptr() + (length() - n));
}

String String::trim_prefix(const String &p_prefix) const {
    if (p_prefix.is_empty() || !begins_with(p_prefix)) {
        return *this;
    }
    return substr(p_prefix.length());
}

String String::trim_suffix(const String &p_suffix) const {
    if (p_suffix.is_empty() || !ends_with(p_suffix)) {
        return *this;
    }
    return substr(0, length() - p_suffix.length());
}

bool String::is_valid_int() const {
    const int64_t len = length();
    if (len == 0) {
        return false;
    }
    const char32_t *chars = ptr();
    int64_t from = 0;
    if (len > 1 && (chars[0] == U'+' || chars[0] == U'-')) {
        from = 1;
    }
    for (int64_t i = from; i < len; ++i) {
        if (!is_digit(chars[i])) {
            return false;
        }
    }
    return true;
}

int64_t String::to_int() const {
    // Digits up to the first '.' are accumulated and other characters skipped; a '-' flips the sign
    // while no non-zero digit has been read. Out of range, the value saturates at
    // INT64_MAX/INT64_MIN.
    const char32_t *chars = ptr();
    const int64_t len = length();
    const uint64_t positive_limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool negative = false;
    for (int64_t i = 0; i < len && chars[i] != U'.'; ++i) {
        const char32_t c = chars[i];
        if (is_digit(c)) {
            const uint64_t digit = static_cast<uint64_t>(c - U'0');
            const uint64_t limit = negative ? positive_limit + 1 : positive_limit;
            if (magnitude > (limit - digit) / 10) {
                return negative ? std::numeric_limits<int64_t>::min()
                                : std::numeric_limits<int64_t>::max();
            }
            magnitude = magnitude * 10 + digit;
        } else if (c == U'-' && magnitude == 0) {
            negative = !negative;
        }
    }
    if (!negative) {
        return static_cast<int64_t>(magnitude);
    }
    if (magnitude == positive_limit + 1) {
        return std::numeric_limits<int64_t>::min();
    }
    return -static_cast<int64_t>(magnitude);
}

double String::to_float() const {
    const CharString bytes = strip_edges().utf8();
    return std::strtod(bytes.get_data(), nullptr);
}

String String::substr(int64_t p_from, int64_t p_len) const {
    const int64_t len = length();
    if (p_len == -1) {
        p_len = len - p_from;
    }
    if (len == 0 || p_from < 0 || p_from >= len || p_len <= 0) {
        return String();
    }
    if (p_from == 0 && p_len >= len) {
        return *this;
    }
    if (p_len > len - p_from) {
        p_len = len - p_from;
    }
    return from_utf32(ptr() + p_from, p_len);
}

int64_t String::find(const String &p_what, int64_t p_from) const {
    const int64_t len = length();
    const int64_t what_length = p_what.length();
    if (p_from < 0 || what_length == 0 || what_length > len) {
        return -1;
    }
    const char32_t *chars = ptr();
    const char32_t *what = p_what.ptr();
    for (int64_t i = p_from; i + what_length <= len; ++i) {
        if (chars[i] == what[0] && std::equal(what + 1, what + what_length, chars + i + 1)) {
            return i;
        }
    }
    return -1;
}

bool String::contains(const String &p_what) const {
    return find(p_what) != -1;
}

String String::join(const PackedStringArray &p_parts) const {
    internal::BufferItems<char32_t> chars;
    for (int64_t i = 0; i < p_parts.size(); ++i) {
        if (i > 0) {
            chars.insert(chars.end(), ptr(), ptr() + length());
        }
        const String &part = p_parts[i];
        chars.insert(chars.end(), part.ptr(), part.ptr() + part.length());
    }
    String result;
    result._take(std::move(chars));
    return result;
}

String String::repeat(int64_t p_count) const {
    internal::BufferItems<char32_t> chars;
    for (int64_t i = 0; i < p_count; ++i) {
        chars.insert(chars.end(), ptr(), ptr() + length());
    }
    String result;
    result._take(std::move(chars));
    return result;
}

int64_t String::hash() const {
    uint32_t h = 5381;
    for (int64_t i = 0; i < length(); ++i) {
        h = h * 33u + static_cast<uint32_t>(ptr()[i]);
    }
    return static_cast<int64_t>(h);
}

// ---- comparison ----

bool String::_equals_latin1(const char *p_str) const {
    const int64_t n = c_length(p_str);
    if (n != length()) {
        return false;
    }
    for (int64_t i = 0; i < n; ++i) {
        if (ptr()[i] != static_cast<char32_t>(static_cast<unsigned char>(p_str[i]))) {
            return false;
        }
    }
    return true;
}

bool String::_equals_utf32(const char32_t *p_str) const {
    const int64_t n = c_length(p_str);
    return n == length() && std::equal(ptr(), ptr() + n, p_str);
}

bool String::operator!() const {
    return is_empty();
}
bool String::operator==(const String &p_other) const {
    return length() == p_other.length() && std::equal(ptr(), ptr() + length(), p_other.ptr());
}
bool String::operator!=(const String &p_other) const {
    return !(*this == p_other);
}
bool String::operator<(const String &p_other) const {
    return std::lexicographical_compare(ptr(), ptr() + length(), p_other.ptr(),
                                        p_other.ptr() + p_other.length());
}
bool String::operator<=(const String &p_other) const {
    return !(p_other < *this);
}
bool String::operator>(const String &p_other) const {
    return p_other < *this;
}
bool String::operator>=(const String &p_other) const {
    return !(*this < p_other);
}
bool String::operator==(const StringName &p_other) const {
    return *this == p_other._name;
}
bool String::operator!=(const StringName &p_other) const {
    return !(*this == p_other._name);
}
bool String::operator==(const char *p_str) const {
    return _equals_latin1(p_str);
}
bool String::operator!=(const char *p_str) const {
    return !_equals_latin1(p_str);
}
bool String::operator==(const wchar_t *p_str) const {
    return *this == String(p_str);
}
bool String::operator!=(const wchar_t *p_str) const {
    return !(*this == String(p_str));
}
bool String::operator==(const char16_t *p_str) const {
    return *this == String(p_str);
}
bool String::operator!=(const char16_t *p_str) const {
    return !(*this == String(p_str));
}
bool String::operator==(const char32_t *p_str) const {
    return _equals_utf32(p_str);
}
bool String::operator!=(const char32_t *p_str) const {
    return !_equals_utf32(p_str);
}

// ---- concatenation ----

String String::operator+(const String &p_other) const {
    String result = *this;
    result += p_other;
    return result;
}
String String::operator+(const StringName &p_other) const {
    return *this + p_other._name;
}
String String::operator+(const char *p_str) const {
    return *this + String(p_str);
}
String String::operator+(const wchar_t *p_str) const {
    return *this + String(p_str);
}
String String::operator+(const char16_t *p_str) const {
    return *this + String(p_str);
}
String String::operator+(const char32_t *p_str) const {
    return *this + String(p_str);
}
String String::operator+(char32_t p_char) const {
    return *this + chr(p_char);
}

String &String::operator+=(const String &p_str) {
    if (p_str.is_empty()) {
        return *this;
    }
    if (is_empty()) {
        *this = p_str;
        return *this;
    }
    const String keep = p_str;  // p_str may be *this
    internal::BufferItems<char32_t> &items = _cowdata.write();
    items.pop_back();  // the NUL
    items.insert(items.end(), keep.ptr(), keep.ptr() + keep.length() + 1);
    return *this;
}
String &String::operator+=(char32_t p_char) {
    return *this += chr(p_char);
}
String &String::operator+=(const char *p_str) {
    return *this += String(p_str);
}
String &String::operator+=(const wchar_t *p_str) {
    return *this += String(p_str);
}
String &String::operator+=(const char16_t *p_str) {
    return *this += String(p_str);
}
String &String::operator+=(const char32_t *p_str) {
    return *this += String(p_str);
}

String operator+(const char *p_chr, const String &p_str) {
    return String(p_chr) + p_str;
}
String operator+(const wchar_t *p_chr, const String &p_str) {
    return String(p_chr) + p_str;
}
String operator+(const char16_t *p_chr, const String &p_str) {
    return String(p_chr) + p_str;
}
String operator+(const char32_t *p_chr, const String &p_str) {
    return String(p_chr) + p_str;
}
String operator+(char32_t p_char, const String &p_str) {
    return String::chr(p_char) + p_str;
}

bool operator==(const char *p_chr, const String &p_str) {
    return p_str == p_chr;
}
bool operator==(const wchar_t *p_chr, const String &p_str) {
    return p_str == p_chr;
}
bool operator==(const char16_t *p_chr, const String &p_str) {
    return p_str == p_chr;
}
bool operator==(const char32_t *p_chr, const String &p_str) {
    return p_str == p_chr;
}
bool operator!=(const char *p_chr, const String &p_str) {
    return p_str != p_chr;
}
bool operator!=(const wchar_t *p_chr, const String &p_str) {
    return p_str != p_chr;
}
bool operator!=(const char16_t *p_chr, const String &p_str) {
    return p_str != p_chr;
}
bool operator!=(const char32_t *p_chr, const String &p_str) {
    return p_str != p_chr;
}

String itos(int64_t p_val) {
    return String::num_int64(p_val);
}
String uitos(uint64_t p_val) {
    return String::num_uint64(static_cast<int64_t>(p_val));
}
String rtos(double p_val) {
    return String::num(p_val);
}
String rtoss(double p_val) {
    return String::num_scientific(p_val);
}

}  // namespace godot
