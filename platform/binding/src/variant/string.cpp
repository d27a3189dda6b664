// String: every operation is a call into the engine.
#include <godot_cpp/variant/string.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <orvane_plugin/exceptions.hpp>
#include "variant/builtin_bindings.hpp"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace godot {

using namespace internal;

namespace {

// An interface function that init found missing cannot be called: reported, and nothing happens.
template <typename F>
bool have(F p_function, const char *p_name) {
    if (p_function == nullptr) {
        // The name given by the caller appears only in this report. What a missing function means
        // is left to the caller, which falls back to an empty buffer, ERR_UNAVAILABLE or an
        // unchanged string.
        report_missing(p_name);
        return false;
    }
    return true;
}

// Counts units of C, not bytes, up to the zero that ends the text: u"ab" gives 2. The pointer must
// not be null, so the parse functions test for that before they call.
template <typename C>
int64_t text_length(const C *p_text) {
    int64_t length = 0;
    while (p_text[length] != C(0)) {
        ++length;
    }
    return length;
}

// Reads the text into a character buffer: first its length, then the characters.
template <typename C, typename F>
CharStringT<C> read_text(const String &p_string, F p_function, const char *p_name) {
    CharStringT<C> result;
    if (!have(p_function, p_name)) {
        return result;
    }
    // With a null buffer and no room, the engine writes nothing and only returns how many units
    // the text needs, without a terminator.
    const int64_t length = p_function(p_string._native_ptr(), nullptr, 0);
    // An empty text, or a negative count, ends here with the default buffer, so the size passed to
    // resize is at least 2.
    if (length <= 0) {
        return result;
    }
    // A text without memory for its copy is not handed out as an empty one.
    if (result.resize(length + 1) != OK) {
        ORVANE_THROW(std::bad_alloc());
    }
    // The engine is told of length units, one less than the buffer holds. For "abc" the buffer has
    // 4 units: the call fills 0 to 2 and the line below puts the terminator at 3.
    p_function(p_string._native_ptr(), result.ptrw(), length);
    result.ptrw()[length] = C(0);
    return result;
}

// All the % operators end here. Both sides travel as Variants because the evaluator picks the
// operation by their runtime types; an Array on the right supplies several values for the
// placeholders.
String format_with(const String &p_format, const Variant &p_values) {
    // The engine's String % value, through its evaluator.
    const Variant format(p_format);
    // Starts as nil and is written by the evaluator; the return statement then converts it to
    // String.
    Variant result;
    GDExtensionBool valid = 0;
    if (!have(gdextension_interface_variant_evaluate, "variant_evaluate")) {
        return String();
    }
    gdextension_interface_variant_evaluate(GDEXTENSION_VARIANT_OP_MODULE, format._native_ptr(),
                                           p_values._native_ptr(), result._native_ptr(), &valid);
    return result;
}

}  // namespace

// Conversion goes through a table with one function per Variant type. The String entry writes
// straight into this object's storage, so no temporary is made.
String::String(const Variant *p_variant) {
    const auto to_string = builtins.to_type[GDEXTENSION_VARIANT_TYPE_STRING];
    if (have(to_string, "String from Variant")) {
        to_string(_native_ptr(), p_variant->_native_ptr());
    }
}

// The number in ORVANE_CONSTRUCTOR selects one of the engine's String constructors: 0 takes
// nothing, 1 a String, 2 a StringName. It must fit the argument list beside it, since the
// arguments are passed as untyped pointers and the engine would read them as the wrong type.
String::String() {
    construct_builtin(ORVANE_CONSTRUCTOR(String, 0), _native_ptr(), {});
}

String::String(const String &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(String, 1), _native_ptr(), {p_from._native_ptr()});
}

String::String(const StringName &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(String, 2), _native_ptr(), {p_from._native_ptr()});
}

// Takes the text over by exchanging the raw storage, with no engine call. p_other is left with
// this object's initial bytes, and its destructor still runs on them.
String::String(String &&p_other) {
    std::swap(opaque, p_other.opaque);
}

// Each byte is read as one Latin-1 character, so a UTF-8 "é" of two bytes becomes two characters.
// Text in UTF-8 has to go through utf8() or parse_utf8().
String::String(const char *p_from) {
    if (have(gdextension_interface_string_new_with_latin1_chars, "string_new_with_latin1_chars")) {
        gdextension_interface_string_new_with_latin1_chars(_native_ptr(), p_from);
    }
}

// The width of wchar_t depends on the platform, 16 bits on Windows and usually 32 elsewhere, so
// the engine decides how to decode it.
String::String(const wchar_t *p_from) {
    if (have(gdextension_interface_string_new_with_wide_chars, "string_new_with_wide_chars")) {
        gdextension_interface_string_new_with_wide_chars(_native_ptr(), p_from);
    }
}

String::String(const char16_t *p_from) {
    if (have(gdextension_interface_string_new_with_utf16_chars, "string_new_with_utf16_chars")) {
        gdextension_interface_string_new_with_utf16_chars(_native_ptr(), p_from);
    }
}

String::String(const char32_t *p_from) {
    if (have(gdextension_interface_string_new_with_utf32_chars, "string_new_with_utf32_chars")) {
        gdextension_interface_string_new_with_utf32_chars(_native_ptr(), p_from);
    }
}

// Gives the engine's hold on the text back. Code that destroys the storage by hand, as assignment
// and the parse functions do, must fill it again before this runs.
String::~String() {
    destroy_builtin(ORVANE_DESTRUCTOR(String), _native_ptr());
}

String &String::operator=(const String &p_other) {
    // Without this test, assigning a string to itself would destroy the text and then copy from
    // the destroyed storage.
    if (this != &p_other) {
        destroy_builtin(ORVANE_DESTRUCTOR(String), _native_ptr());
        // The constructor below expects storage that holds no live text. Clearing it also makes
        // sure that no stale handle to the destroyed text stays behind.
        std::memset(opaque, 0, sizeof(opaque));
        construct_builtin(ORVANE_CONSTRUCTOR(String, 1), _native_ptr(), {p_other._native_ptr()});
    }
    return *this;
}

// The old text moves into p_other and is released when that object is destroyed or assigned again.
// Moving a string onto itself changes nothing.
String &String::operator=(String &&p_other) {
    std::swap(opaque, p_other.opaque);
    return *this;
}

// The temporary is complete before the old text is given up, and then its storage is swapped in by
// the move assignment. The same holds for the three overloads below.
String &String::operator=(const char *p_str) {
    return *this = String(p_str);
}
String &String::operator=(const wchar_t *p_str) {
    return *this = String(p_str);
}
String &String::operator=(const char16_t *p_str) {
    return *this = String(p_str);
}
// Because the new text is built first, p_str may point into this string's own characters, such as
// a pointer obtained from ptr().
String &String::operator=(const char32_t *p_str) {
    return *this = String(p_str);
}

// ---- Builtin methods ----

int64_t String::length() const {
    // In these wrappers the result is set before the call, so a call that writes nothing still
    // returns a defined value, here a length of 0.
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(String, length), _native_ptr(), {}, &result);
    return result;
}

// Arguments are passed by address and read by the engine as 64-bit integers, so these parameters
// must stay int64_t; a narrower type would make it read past the variable.
String String::substr(int64_t p_from, int64_t p_len) const {
    String result;
    call_builtin(ORVANE_METHOD(String, substr), _native_ptr(), {&p_from, &p_len}, &result);
    return result;
}

int64_t String::find(const String &p_what, int64_t p_from) const {
    // Starts at -1, the engine's answer for "not found", because 0 would claim a match at the
    // first character.
    int64_t result = -1;
    call_builtin(ORVANE_METHOD(String, find), _native_ptr(), {p_what._native_ptr(), &p_from},
                 &result);
    return result;
}

bool String::begins_with(const String &p_text) const {
    // The engine writes a GDExtensionBool, its own one-byte type, so a variable of that type
    // receives the answer and the comparison below turns it into a C++ bool.
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(String, begins_with), _native_ptr(), {p_text._native_ptr()},
                 &result);
    return result != 0;
}

bool String::ends_with(const String &p_text) const {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(String, ends_with), _native_ptr(), {p_text._native_ptr()}, &result);
    return result != 0;
}

String String::repeat(int64_t p_count) const {
    String result;
    call_builtin(ORVANE_METHOD(String, repeat), _native_ptr(), {&p_count}, &result);
    return result;
}

PackedStringArray String::split(const String &p_delimiter, bool p_allow_empty,
                                int64_t p_maxsplit) const {
    PackedStringArray result;
    // The engine reads a GDExtensionBool through the pointer, so the bool is copied into a local
    // that lives until the call returns.
    const GDExtensionBool allow_empty = p_allow_empty ? 1 : 0;
    call_builtin(ORVANE_METHOD(String, split), _native_ptr(),
                 {p_delimiter._native_ptr(), &allow_empty, &p_maxsplit}, &result);
    return result;
}

// This string is the separator and p_parts holds the pieces: ", " joined with "a" and "b" gives
// "a, b".
String String::join(const PackedStringArray &p_parts) const {
    String result;
    call_builtin(ORVANE_METHOD(String, join), _native_ptr(), {p_parts._native_ptr()}, &result);
    return result;
}

String String::to_upper() const {
    String result;
    call_builtin(ORVANE_METHOD(String, to_upper), _native_ptr(), {}, &result);
    return result;
}

String String::to_lower() const {
    String result;
    call_builtin(ORVANE_METHOD(String, to_lower), _native_ptr(), {}, &result);
    return result;
}

String String::strip_edges(bool p_left, bool p_right) const {
    String result;
    const GDExtensionBool left = p_left ? 1 : 0;
    const GDExtensionBool right = p_right ? 1 : 0;
    call_builtin(ORVANE_METHOD(String, strip_edges), _native_ptr(), {&left, &right}, &result);
    return result;
}

int64_t String::hash() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(String, hash), _native_ptr(), {}, &result);
    return result;
}

bool String::is_empty() const {
    // Starts as true, in contrast to the other tests here: a call that writes nothing leaves the
    // string reported as empty, in line with a length of 0.
    GDExtensionBool result = 1;
    call_builtin(ORVANE_METHOD(String, is_empty), _native_ptr(), {}, &result);
    return result != 0;
}

bool String::contains(const String &p_what) const {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(String, contains), _native_ptr(), {p_what._native_ptr()}, &result);
    return result != 0;
}

bool String::is_valid_int() const {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(String, is_valid_int), _native_ptr(), {}, &result);
    return result != 0;
}

int64_t String::to_int() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(String, to_int), _native_ptr(), {}, &result);
    return result;
}

double String::to_float() const {
    double result = 0.0;
    call_builtin(ORVANE_METHOD(String, to_float), _native_ptr(), {}, &result);
    return result;
}

String String::trim_prefix(const String &p_prefix) const {
    String result;
    call_builtin(ORVANE_METHOD(String, trim_prefix), _native_ptr(), {p_prefix._native_ptr()},
                 &result);
    return result;
}

String String::trim_suffix(const String &p_suffix) const {
    String result;
    call_builtin(ORVANE_METHOD(String, trim_suffix), _native_ptr(), {p_suffix._native_ptr()},
                 &result);
    return result;
}

// The num functions and chr are static in the engine too, so a null pointer is passed in place of
// an instance.
String String::num_scientific(double p_number) {
    String result;
    call_builtin(ORVANE_METHOD(String, num_scientific), nullptr, {&p_number}, &result);
    return result;
}

String String::num(double p_number, int64_t p_decimals) {
    String result;
    call_builtin(ORVANE_METHOD(String, num), nullptr, {&p_number, &p_decimals}, &result);
    return result;
}

String String::num_int64(int64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    String result;
    const GDExtensionBool capitalize = p_capitalize_hex ? 1 : 0;
    call_builtin(ORVANE_METHOD(String, num_int64), nullptr, {&p_number, &p_base, &capitalize},
                 &result);
    return result;
}

// The parameter is signed, but the engine prints its bits as an unsigned number: -1 in base 10
// gives 18446744073709551615.
String String::num_uint64(int64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    String result;
    const GDExtensionBool capitalize = p_capitalize_hex ? 1 : 0;
    call_builtin(ORVANE_METHOD(String, num_uint64), nullptr, {&p_number, &p_base, &capitalize},
                 &result);
    return result;
}

String String::chr(int64_t p_char) {
    String result;
    call_builtin(ORVANE_METHOD(String, chr), nullptr, {&p_char}, &result);
    return result;
}

// ---- Encodings ----

String String::utf8(const char *p_from, int64_t p_len) {
    String result;
    result.parse_utf8(p_from, p_len);
    return result;
}

// Replaces this string's text and returns the engine's verdict on the input. The static utf8()
// uses it but drops that Error, so a caller who must notice malformed input has to call this one.
Error String::parse_utf8(const char *p_from, int64_t p_len) {
    if (!have(gdextension_interface_string_new_with_utf8_chars_and_len2,
              "string_new_with_utf8_chars_and_len2")) {
        // Returned before anything is destroyed, so the string keeps its old text in this case.
        return ERR_UNAVAILABLE;
    }
    // A null pointer counts as empty, a negative length means "up to the terminator", and any
    // other length is taken as given: "abc" with -1 gives 3, with 2 gives 2. The caller vouches
    // that a given length lies inside the buffer.
    const int64_t length = p_from == nullptr ? 0 : p_len < 0 ? text_length(p_from) : p_len;
    // The interface constructs into uninitialised storage: let go of the old text first.
    destroy_builtin(ORVANE_DESTRUCTOR(String), _native_ptr());
    std::memset(opaque, 0, sizeof(opaque));
    // From here on the old text is gone, whatever Error comes back. A null pointer is replaced by
    // an empty literal, so the engine gets a readable address along with the length of 0.
    return static_cast<Error>(gdextension_interface_string_new_with_utf8_chars_and_len2(
        _native_ptr(), p_from == nullptr ? "" : p_from, length));
}

String String::utf16(const char16_t *p_from, int64_t p_len) {
    String result;
    result.parse_utf16(p_from, p_len);
    return result;
}

// Works in the same steps as parse_utf8. The flag gives the byte order to assume when the text
// does not open with a byte order mark.
Error String::parse_utf16(const char16_t *p_from, int64_t p_len, bool p_default_little_endian) {
    if (!have(gdextension_interface_string_new_with_utf16_chars_and_len2,
              "string_new_with_utf16_chars_and_len2")) {
        return ERR_UNAVAILABLE;
    }
    // Counted in 16-bit units, so a character outside the basic plane, stored as a surrogate pair,
    // counts as 2.
    const int64_t length = p_from == nullptr ? 0 : p_len < 0 ? text_length(p_from) : p_len;
    destroy_builtin(ORVANE_DESTRUCTOR(String), _native_ptr());
    std::memset(opaque, 0, sizeof(opaque));
    return static_cast<Error>(gdextension_interface_string_new_with_utf16_chars_and_len2(
        _native_ptr(), p_from == nullptr ? u"" : p_from, length, p_default_little_endian));
}

// The buffer's length is in bytes and can exceed length(): "é" is one character but two bytes
// here.
CharString String::utf8() const {
    return read_text<char>(*this, gdextension_interface_string_to_utf8_chars,
                           "string_to_utf8_chars");
}

// Goes through the engine's Latin-1 function, one byte for each character, so it can carry codes
// up to 255 and not just the 128 of ASCII.
CharString String::ascii() const {
    return read_text<char>(*this, gdextension_interface_string_to_latin1_chars,
                           "string_to_latin1_chars");
}

Char16String String::utf16() const {
    return read_text<char16_t>(*this, gdextension_interface_string_to_utf16_chars,
                               "string_to_utf16_chars");
}

// One unit per character, so the indices in this buffer match those of operator[].
Char32String String::utf32() const {
    return read_text<char32_t>(*this, gdextension_interface_string_to_utf32_chars,
                               "string_to_utf32_chars");
}

CharWideString String::wide_string() const {
    return read_text<wchar_t>(*this, gdextension_interface_string_to_wide_chars,
                              "string_to_wide_chars");
}

// The limit of 9.2e18 lies just under 2^63, about 9.223e18, and is tested before the cast because
// converting a double outside the int64_t range is undefined. So 3.0 gives "3.0", or "3" without
// p_trailing, and 1e19 goes on to the decimal path.
String String::num_real(double p_num, bool p_trailing) {
    // Whole numbers keep ".0" when asked; others get the engine's default of digits.
    if (std::isfinite(p_num) && std::fabs(p_num) < 9.2e18 &&
        p_num == static_cast<double>(static_cast<int64_t>(p_num))) {
        const String whole = num_int64(static_cast<int64_t>(p_num));
        return p_trailing ? whole + String(".0") : whole;
    }
    // Larger numbers get fewer decimals, since the digits before the point use up part of the
    // precision: 1234.5 has a log10 of about 3.09, rounded down to 3, which leaves 6 - 3 = 3. A
    // value such as 0.5 keeps all 6.
    int64_t decimals = 6;
    if (p_num > 10) {
        decimals -= static_cast<int64_t>(std::floor(std::log10(p_num)));
    }
    return num(p_num, decimals);
}

// The engine's size includes the terminator, which the caller has to write: room for three
// characters takes a size of 4, with a zero stored at index 3 through ptrw() or operator[].
Error String::resize(int64_t p_size) {
    if (!have(gdextension_interface_string_resize, "string_resize")) {
        return ERR_UNAVAILABLE;
    }
    return static_cast<Error>(gdextension_interface_string_resize(_native_ptr(), p_size));
}

// ---- Operators ----

bool String::operator==(const Variant &p_other) const {
    // Wrapping this string in a Variant leaves the comparison to Variant's own operator, so
    // p_other may hold any type.
    return Variant(*this) == p_other;
}

bool String::operator!=(const Variant &p_other) const {
    return !(*this == p_other);
}

bool String::operator!() const {
    return is_empty();
}

// Writes one comparison operator per use. The engine's evaluator is looked up by left type,
// operator and right type, so m_symbol and m_op must name the same comparison; the compiler cannot
// notice a mismatch. The result starts at 0, for != as well.
#define ORVANE_STRING_COMPARISON(m_symbol, m_op, m_right)                       \
    bool String::operator m_symbol(const m_right &p_other) const {              \
        GDExtensionBool result = 0;                                             \
        evaluate_builtin(ORVANE_OPERATOR(String, m_op, m_right), _native_ptr(), \
                         p_other._native_ptr(), &result);                       \
        return result != 0;                                                     \
    }
// The ordering operators exist for String alone; a StringName gets just equality and inequality.
ORVANE_STRING_COMPARISON(==, EQUAL, String)
ORVANE_STRING_COMPARISON(!=, NOT_EQUAL, String)
ORVANE_STRING_COMPARISON(<, LESS, String)
ORVANE_STRING_COMPARISON(<=, LESS_EQUAL, String)
ORVANE_STRING_COMPARISON(>, GREATER, String)
ORVANE_STRING_COMPARISON(>=, GREATER_EQUAL, String)
ORVANE_STRING_COMPARISON(==, EQUAL, StringName)
ORVANE_STRING_COMPARISON(!=, NOT_EQUAL, StringName)
#undef ORVANE_STRING_COMPARISON

String String::operator+(const String &p_other) const {
    // The sum is a new string and neither operand changes; operator+= is the one that appends in
    // place.
    String result;
    evaluate_builtin(ORVANE_OPERATOR(String, ADD, String), _native_ptr(), p_other._native_ptr(),
                     &result);
    return result;
}

String String::operator+(const StringName &p_other) const {
    String result;
    evaluate_builtin(ORVANE_OPERATOR(String, ADD, StringName), _native_ptr(), p_other._native_ptr(),
                     &result);
    return result;
}

String String::operator%(const Variant &p_other) const {
    return format_with(*this, p_other);
}
// Each overload wraps its value in a Variant of the matching type, because the placeholder in the
// format is checked against that type.
String String::operator%(bool p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(int64_t p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(double p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(const String &p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(const StringName &p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(const Array &p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(const PackedInt32Array &p_other) const {
    return format_with(*this, Variant(p_other));
}
String String::operator%(const PackedStringArray &p_other) const {
    return format_with(*this, Variant(p_other));
}

// The literal becomes a String first, by the constructor for its character type, so char text is
// compared as Latin-1. The String overload then does the work, and each comparison costs a
// temporary.
bool String::operator==(const char *p_str) const {
    return *this == String(p_str);
}
bool String::operator==(const wchar_t *p_str) const {
    return *this == String(p_str);
}
bool String::operator==(const char16_t *p_str) const {
    return *this == String(p_str);
}
bool String::operator==(const char32_t *p_str) const {
    return *this == String(p_str);
}
bool String::operator!=(const char *p_str) const {
    return *this != String(p_str);
}
bool String::operator!=(const wchar_t *p_str) const {
    return *this != String(p_str);
}
bool String::operator!=(const char16_t *p_str) const {
    return *this != String(p_str);
}
bool String::operator!=(const char32_t *p_str) const {
    return *this != String(p_str);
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
// The code point is turned into a one-character string by chr, since the engine's addition takes
// strings on both sides.
String String::operator+(char32_t p_char) const {
    return *this + String::chr(static_cast<int64_t>(p_char));
}

String &String::operator+=(const String &p_str) {
    if (have(gdextension_interface_string_operator_plus_eq_string,
             "string_operator_plus_eq_string")) {
        // Appending can move or grow the storage being read, so a string added to itself is read
        // from a copy. With "ab" the copy keeps "ab" while this string becomes "abab".
        if (&p_str == this) {
            const String copy(p_str);
            gdextension_interface_string_operator_plus_eq_string(_native_ptr(), copy._native_ptr());
        } else {
            gdextension_interface_string_operator_plus_eq_string(_native_ptr(),
                                                                 p_str._native_ptr());
        }
    }
    // Reached with the text unchanged when the interface function is missing; that is reported,
    // but the caller sees no error.
    return *this;
}

String &String::operator+=(char32_t p_char) {
    if (have(gdextension_interface_string_operator_plus_eq_char, "string_operator_plus_eq_char")) {
        gdextension_interface_string_operator_plus_eq_char(_native_ptr(), p_char);
    }
    return *this;
}

// Hands the characters to the engine directly, which spares the temporary String that operator+
// builds. The wide and UTF-32 overloads do the same with their own functions.
String &String::operator+=(const char *p_str) {
    if (have(gdextension_interface_string_operator_plus_eq_cstr, "string_operator_plus_eq_cstr")) {
        gdextension_interface_string_operator_plus_eq_cstr(_native_ptr(), p_str);
    }
    return *this;
}

String &String::operator+=(const wchar_t *p_str) {
    if (have(gdextension_interface_string_operator_plus_eq_wcstr,
             "string_operator_plus_eq_wcstr")) {
        gdextension_interface_string_operator_plus_eq_wcstr(_native_ptr(), p_str);
    }
    return *this;
}

String &String::operator+=(const char32_t *p_str) {
    if (have(gdextension_interface_string_operator_plus_eq_c32str,
             "string_operator_plus_eq_c32str")) {
        gdextension_interface_string_operator_plus_eq_c32str(_native_ptr(), p_str);
    }
    return *this;
}

// No range test is made here: the engine judges the index and answers with null when it refuses
// it. A missing interface function gives null too and so ends in the same exception.
const char32_t &String::operator[](int64_t p_index) const {
    const char32_t *element =
        have(gdextension_interface_string_operator_index_const, "string_operator_index_const")
            ? gdextension_interface_string_operator_index_const(_native_ptr(), p_index)
            : nullptr;
    if (element == nullptr) {
        ORVANE_THROW(std::out_of_range("String index out of range"));
    }
    return *element;
}

// The reference points into this string's own storage, so it must not be kept across an append, a
// resize or an assignment.
char32_t &String::operator[](int64_t p_index) {
    char32_t *element = have(gdextension_interface_string_operator_index, "string_operator_index")
                            ? gdextension_interface_string_operator_index(_native_ptr(), p_index)
                            : nullptr;
    if (element == nullptr) {
        ORVANE_THROW(std::out_of_range("String index out of range"));
    }
    return *element;
}

// Falls back to an empty literal, so the caller gets terminated text even when the engine has no
// character to point to. The pointer holds only until the string next changes.
const char32_t *String::ptr() const {
    const char32_t *text = gdextension_interface_string_operator_index_const != nullptr
                               ? gdextension_interface_string_operator_index_const(_native_ptr(), 0)
                               : nullptr;
    return text != nullptr ? text : U"";
}

// Can return null, unlike ptr(), because a shared literal must not be written to. Callers have to
// check it, or make room with resize() first and look at its Error.
char32_t *String::ptrw() {
    return gdextension_interface_string_operator_index != nullptr
               ? gdextension_interface_string_operator_index(_native_ptr(), 0)
               : nullptr;
}

// These overloads serve expressions with the literal on the left and swap the sides, which
// equality allows.
bool operator==(const char *p_chr, const String &p_str) {
    return p_str == String(p_chr);
}
bool operator==(const wchar_t *p_chr, const String &p_str) {
    return p_str == String(p_chr);
}
bool operator==(const char16_t *p_chr, const String &p_str) {
    return p_str == String(p_chr);
}
bool operator==(const char32_t *p_chr, const String &p_str) {
    return p_str == String(p_chr);
}
// Negates the member operator== for the same character type, so the two answers are always
// opposite.
bool operator!=(const char *p_chr, const String &p_str) {
    return !(p_str == p_chr);
}
bool operator!=(const wchar_t *p_chr, const String &p_str) {
    return !(p_str == p_chr);
}
bool operator!=(const char16_t *p_chr, const String &p_str) {
    return !(p_str == p_chr);
}
bool operator!=(const char32_t *p_chr, const String &p_str) {
    return !(p_str == p_chr);
}
// Addition cannot swap its sides as equality does: the literal is made a String first so that its
// text stays in front, "a" + "b" giving "ab".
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
    return String::chr(static_cast<int64_t>(p_char)) + p_str;
}

String itos(int64_t p_val) {
    return String::num_int64(p_val);
}
// The cast keeps the 64 bits as they are and num_uint64 reads them as unsigned again, so values of
// 2^63 and above print correctly even though they pass through a negative int64_t.
String uitos(uint64_t p_val) {
    return String::num_uint64(static_cast<int64_t>(p_val));
}
// Goes straight to num, without the handling of whole numbers and the choice of decimals that
// num_real adds.
String rtos(double p_val) {
    return String::num(p_val);
}
String rtoss(double p_val) {
    return String::num_scientific(p_val);
}

}  // namespace godot
