// The String and StringName interface functions: making text from every encoding, reading it back
// into a caller's buffer, indexing, appending and resizing, on the engine's own String in the
// caller's 8 bytes. "Uninitialized" destinations are placement-constructed; the others are live
// Strings. Every body is guarded: failures are error lines and neutral results.
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/string.hpp"
#include "values/string_name.hpp"

#include <gdextension_interface.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace orvane {
namespace engine {
namespace interface {
namespace {

using values::String;
using values::StringName;

// The engine's Error codes these functions return.
constexpr GDExtensionInt kOk = 0;
// Returned when a decoder reports no_memory or when String::resize refuses.
constexpr GDExtensionInt kOutOfMemory = 6;
// Returned for text that was decoded with replacements; the destination still holds that text, so
// this code does not mean that nothing was made.
constexpr GDExtensionInt kInvalidData = 30;
// Returned when there is no String to work on, and by string_resize for a negative size.
constexpr GDExtensionInt kInvalidParameter = 31;

// Only reinterprets the caller's opaque pointer; nothing is checked or constructed. The caller
// must have ruled out null, and a String must already be alive at that address. Destinations
// marked uninitialized must not go through here before their placement new.
String *as_string(GDExtensionStringPtr p_string) {
    return static_cast<String *>(p_string);
}
// The overload for read-only handles keeps the const, so functions that receive one cannot reach
// ptrw(), append() or resize() by accident.
const String *as_string(GDExtensionConstStringPtr p_string) {
    return static_cast<const String *>(p_string);
}

// A negative count means "up to the first NUL", as the decoders take it.
int64_t count_or_terminated(GDExtensionInt p_count) {
    // Folds all negative counts into the one value that means "terminated": -7 becomes -1, while 0
    // stays 0 and asks for no units at all, and 12 stays 12.
    return p_count < 0 ? -1 : p_count;
}

// Placement-constructs the text decoded by p_decode in r_dest and turns the outcome into the
// engine's Error code, with the engine's error line for replaced sequences.
template <typename Decode>
GDExtensionInt new_decoded(const char *p_what, GDExtensionUninitializedStringPtr r_dest,
                           const void *p_contents, Decode &&p_decode) {
    // Without a destination there is nowhere to construct, so the decoder is not run and the
    // contents are not looked at.
    if (r_dest == nullptr) {
        report_error(std::string(p_what) + ": no destination String.");
        return kInvalidParameter;
    }
    // The empty String is constructed before anything that can fail. Whatever happens next,
    // including an exception from the decoder, the caller's memory then holds a live String that
    // can be destroyed normally. The old bytes are overwritten without a destructor call, so
    // r_dest must not already hold a live String.
    String *dest = new (r_dest) String();
    // Null contents count as empty text, not as an error: the destination stays the empty String
    // just made.
    if (p_contents == nullptr) {
        return kOk;
    }
    // The decoder writes into the String constructed above and reports how it went; p_decode
    // already holds the contents and count, which is why only the destination is passed.
    switch (p_decode(*dest)) {
        case String::Decode::ok:
            return kOk;
        case String::Decode::replaced:
            report_error(std::string(p_what) +
                         ": Unicode parsing error, some characters were replaced with U+FFFD.");
            // The decoded text is kept, with the replacement characters in it; callers that drop
            // the code still get usable text.
            return kInvalidData;
        case String::Decode::no_memory:
            report_error(std::string(p_what) + ": out of memory.");
            return kOutOfMemory;
    }
    // Reached only for an outcome outside the three enumerators; it also gives the function a
    // return on every path.
    return kOk;
}

// Defines two functions per encoding: one for terminated text, which passes -1 as the count, and
// one for counted text, which passes the count through count_or_terminated. Both drop the code
// from new_decoded because their interface typedefs return nothing, so a caller learns of bad text
// from the error line alone. The adjacent literals join at compile time: for utf8 the reported
// name is "string_new_with_utf8_chars".
#define ORVANE_NEW_STRING(m_name, m_char, m_parse)                                           \
    void string_new_with_##m_name##_chars(GDExtensionUninitializedStringPtr r_dest,          \
                                          const m_char *p_contents) {                        \
        guarded("string_new_with_" #m_name "_chars", [&]() {                                 \
            new_decoded("string_new_with_" #m_name "_chars", r_dest, p_contents,             \
                        [&](String &p_dest) { return p_dest.m_parse(p_contents, -1); });     \
        });                                                                                  \
    }                                                                                        \
    void string_new_with_##m_name##_chars_and_len(GDExtensionUninitializedStringPtr r_dest,  \
                                                  const m_char *p_contents,                  \
                                                  GDExtensionInt p_count) {                  \
        guarded("string_new_with_" #m_name "_chars_and_len", [&]() {                         \
            new_decoded("string_new_with_" #m_name "_chars_and_len", r_dest, p_contents,     \
                        [&](String &p_dest) {                                                \
                            return p_dest.m_parse(p_contents, count_or_terminated(p_count)); \
                        });                                                                  \
        });                                                                                  \
    }
// Makes string_new_with_latin1_chars and string_new_with_latin1_chars_and_len, reading char
// through String::parse_latin1. The lines below do the same for the other encodings. The pasted
// names must match those listed in lookup_string, so renaming an encoding here breaks the build
// there.
ORVANE_NEW_STRING(latin1, char, parse_latin1)
ORVANE_NEW_STRING(utf8, char, parse_utf8)
ORVANE_NEW_STRING(utf16, char16_t, parse_utf16)
ORVANE_NEW_STRING(utf32, char32_t, parse_utf32)
ORVANE_NEW_STRING(wide, wchar_t, parse_wide)
#undef ORVANE_NEW_STRING

GDExtensionInt string_new_with_utf8_chars_and_len2(GDExtensionUninitializedStringPtr r_dest,
                                                   const char *p_contents, GDExtensionInt p_size) {
    // Unlike the macro's counted version, this one passes the Error code on, so the caller can
    // tell replaced characters from refused memory.
    return guarded("string_new_with_utf8_chars_and_len2", [&]() {
        return new_decoded("string_new_with_utf8_chars_and_len2", r_dest, p_contents,
                           [&](String &p_dest) {
                               return p_dest.parse_utf8(p_contents, count_or_terminated(p_size));
                           });
    });
}

// The only UTF-16 maker with a say in byte order. The macro's versions call parse_utf16 without
// that argument and so take its default.
GDExtensionInt string_new_with_utf16_chars_and_len2(GDExtensionUninitializedStringPtr r_dest,
                                                    const char16_t *p_contents,
                                                    GDExtensionInt p_char_count,
                                                    GDExtensionBool p_default_little_endian) {
    return guarded("string_new_with_utf16_chars_and_len2", [&]() {
        return new_decoded(
            "string_new_with_utf16_chars_and_len2", r_dest, p_contents, [&](String &p_dest) {
                // GDExtensionBool is an integer type, so the comparison with 0 turns any non-zero
                // value into true.
                return p_dest.parse_utf16(p_contents, count_or_terminated(p_char_count),
                                          p_default_little_endian != 0);
            });
    });
}

// Writes at most p_max_write_length units of p_encoded to r_text (no terminator) and returns the
// full length in units.
template <typename Encoded, typename Unit>
GDExtensionInt write_units(const Encoded &p_encoded, Unit *r_text,
                           GDExtensionInt p_max_write_length) {
    // The length is counted in units of the encoding, not in characters: the single code point
    // U+1F600 gives 4 for UTF-8, 2 for UTF-16 and 1 for UTF-32. Encoded must store units of the
    // same width as Unit, because the copy below works on raw bytes.
    const auto length = static_cast<GDExtensionInt>(p_encoded.size());
    // A null buffer or a limit of zero or less skips the copy, which makes the call a pure size
    // query. A caller can ask for the length first, allocate, and call again.
    if (r_text != nullptr && p_max_write_length > 0) {
        // With 5 units of text and a limit of 3, count is 3 and the function still returns 5, so a
        // result above the limit tells the caller that the text was cut. The cut falls between
        // units, so it can land inside a character that takes several.
        const GDExtensionInt count = length < p_max_write_length ? length : p_max_write_length;
        // memcpy wants bytes: 3 units of char16_t are 6 bytes. No terminator follows, so a caller
        // that needs one must leave room and write it.
        std::memcpy(r_text, p_encoded.data(), static_cast<size_t>(count) * sizeof(Unit));
    }
    return length;
}

// Encodes the whole String first and then copies what fits, so even a size query pays for the
// encoding. If the encoder returns a temporary, it lives until the end of the return statement's
// expression, long enough for write_units to copy from it. A missing String gives 0, the same
// number as an empty one; only the error line tells them apart.
#define ORVANE_TO_CHARS(m_name, m_char, m_encode)                                               \
    GDExtensionInt string_to_##m_name##_chars(GDExtensionConstStringPtr p_self, m_char *r_text, \
                                              GDExtensionInt p_max_write_length) {              \
        return guarded("string_to_" #m_name "_chars", [&]() -> GDExtensionInt {                 \
            if (p_self == nullptr) {                                                            \
                report_error("string_to_" #m_name "_chars: no String given.");                  \
                return 0;                                                                       \
            }                                                                                   \
            return write_units(as_string(p_self)->m_encode(), r_text, p_max_write_length);      \
        });                                                                                     \
    }
ORVANE_TO_CHARS(latin1, char, latin1)
ORVANE_TO_CHARS(utf8, char, utf8)
ORVANE_TO_CHARS(utf16, char16_t, utf16)
ORVANE_TO_CHARS(utf32, char32_t, utf32)
ORVANE_TO_CHARS(wide, wchar_t, wide)
#undef ORVANE_TO_CHARS

// Index 0..length (length is the terminating NUL), as the engine allows.
bool index_in_string(const char *p_what, const String &p_string, GDExtensionInt p_index) {
    // The upper test is > and not >=, which lets the terminator's position through. For "abc",
    // indexes 0 to 3 pass, while -1 and 4 are reported and refused.
    if (p_index < 0 || p_index > p_string.length()) {
        report_error(std::string(p_what) + ": index " + std::to_string(p_index) +
                     " is out of bounds (length " + std::to_string(p_string.length()) + ").");
        return false;
    }
    return true;
}

char32_t *string_operator_index(GDExtensionStringPtr p_self, GDExtensionInt p_index) {
    return guarded("string_operator_index", [&]() -> char32_t * {
        if (p_self == nullptr) {
            report_error("string_operator_index: no String given.");
            return nullptr;
        }
        String &self = *as_string(p_self);
        // The bounds are tested before ptrw() is called, so a refused index does not make the
        // String take its own copy of the text.
        if (!index_in_string("string_operator_index", self, p_index)) {
            return nullptr;
        }
        // The code points become this String's own, so writing through them changes no copy.
        char32_t *text = self.ptrw();
        // If ptrw() yields no buffer, the answer is nullptr and not an offset from null, which the
        // caller could mistake for a valid address.
        return text == nullptr ? nullptr : text + p_index;
    });
}

const char32_t *string_operator_index_const(GDExtensionConstStringPtr p_self,
                                            GDExtensionInt p_index) {
    return guarded("string_operator_index_const", [&]() -> const char32_t * {
        if (p_self == nullptr) {
            report_error("string_operator_index_const: no String given.");
            return nullptr;
        }
        const String &self = *as_string(p_self);
        if (!index_in_string("string_operator_index_const", self, p_index)) {
            return nullptr;
        }
        // Uses ptr() and not ptrw(), so reading leaves the text as it is. The result points into
        // the String's buffer and is no copy, so it must not outlive that buffer.
        return self.ptr() + p_index;
    });
}

// Runs p_append on the live String at p_self, reporting a missing String or refused memory.
template <typename Append>
void append_to(const char *p_what, GDExtensionStringPtr p_self, Append &&p_append) {
    // The shared frame of the append functions. p_append returns false for refused memory and for
    // nothing else, since false is always reported as such; an operand that is missing must
    // therefore answer true, meaning that there was nothing to add.
    guarded(p_what, [&]() {
        if (p_self == nullptr) {
            report_error(std::string(p_what) + ": no String given.");
            return;
        }
        if (!p_append(*as_string(p_self))) {
            report_error(std::string(p_what) + ": out of memory.");
        }
    });
}

void string_operator_plus_eq_string(GDExtensionStringPtr p_self, GDExtensionConstStringPtr p_b) {
    append_to("string_operator_plus_eq_string", p_self, [&](String &p_text) {
        if (p_b == nullptr) {
            return true;
        }
        // The copy keeps the operand's text steady while p_text changes: appending "ab" to itself
        // gives "abab".
        const String other = *as_string(p_b);  // p_b may be p_self
        return p_text.append(other);
    });
}

void string_operator_plus_eq_char(GDExtensionStringPtr p_self, char32_t p_b) {
    append_to("string_operator_plus_eq_char", p_self,
              [&](String &p_text) { return p_text.append(p_b); });
}

void string_operator_plus_eq_cstr(GDExtensionStringPtr p_self, const char *p_b) {
    // The || stops at a null operand and yields true, so append_latin1 never sees null. Each byte
    // counts as one character here: byte 0xE9 becomes U+00E9, and UTF-8 input would not be joined
    // into its code points.
    append_to("string_operator_plus_eq_cstr", p_self,
              [&](String &p_text) { return p_b == nullptr || p_text.append_latin1(p_b); });
}

void string_operator_plus_eq_wcstr(GDExtensionStringPtr p_self, const wchar_t *p_b) {
    append_to("string_operator_plus_eq_wcstr", p_self, [&](String &p_text) {
        if (p_b == nullptr) {
            return true;
        }
        String other;
        // Decodes into a separate String first, so p_text is untouched if that runs out of memory;
        // && then skips the append. Only no_memory counts as failure: text with replaced
        // characters is still appended, and no error line is written here for the replacement.
        return other.parse_wide(p_b, -1) != String::Decode::no_memory && p_text.append(other);
    });
}

void string_operator_plus_eq_c32str(GDExtensionStringPtr p_self, const char32_t *p_b) {
    append_to("string_operator_plus_eq_c32str", p_self, [&](String &p_text) {
        if (p_b == nullptr) {
            return true;
        }
        // append_utf32 is given an explicit length, so the terminator is searched for here. For
        // U"abc" the loop stops at length 3. p_b has to end in a zero code unit, as there is no
        // other bound.
        int64_t length = 0;
        while (p_b[length] != 0) {
            ++length;
        }
        return p_text.append_utf32(p_b, length);
    });
}

GDExtensionInt string_resize(GDExtensionStringPtr p_self, GDExtensionInt p_resize) {
    return guarded("string_resize", [&]() -> GDExtensionInt {
        if (p_self == nullptr) {
            report_error("string_resize: no String given.");
            return kInvalidParameter;
        }
        // Negative sizes are refused before String::resize sees them; zero is allowed and passed
        // on.
        if (p_resize < 0) {
            report_error("string_resize: the size " + std::to_string(p_resize) + " is negative.");
            return kInvalidParameter;
        }
        if (!as_string(p_self)->resize(p_resize)) {
            report_error("string_resize: out of memory.");
            return kOutOfMemory;
        }
        return kOk;
    });
}

// Placement-constructs in r_dest the name p_make returns (which may throw std::bad_alloc: the
// destination is then the empty name).
template <typename Make>
void new_name(const char *p_what, GDExtensionUninitializedStringNamePtr r_dest, Make &&p_make) {
    // Tested before the placement new, which must not be given a null address.
    if (r_dest == nullptr) {
        report_error(std::string(p_what) + ": no destination StringName.");
        return;
    }
    // Constructing the empty name outside the guarded step means that r_dest holds a live
    // StringName whatever p_make does. If p_make throws, the assignment never takes place and the
    // empty name remains.
    StringName *dest = new (r_dest) StringName();
    guarded(p_what, [&]() { *dest = p_make(); });
}

void string_name_new_with_latin1_chars(GDExtensionUninitializedStringNamePtr r_dest,
                                       const char *p_contents, GDExtensionBool p_is_static) {
    guarded("string_name_new_with_latin1_chars", [&]() {
        // The outer guarded in the callers also covers what new_name does outside its own guarded
        // step, such as building the error text for a missing destination.
        new_name("string_name_new_with_latin1_chars", r_dest, [&]() {
            return p_contents == nullptr ? StringName()
                                         : StringName::from_latin1(p_contents, p_is_static != 0);
        });
    });
}

void string_name_new_with_utf8_chars(GDExtensionUninitializedStringNamePtr r_dest,
                                     const char *p_contents) {
    guarded("string_name_new_with_utf8_chars", [&]() {
        new_name("string_name_new_with_utf8_chars", r_dest, [&]() {
            return p_contents == nullptr ? StringName() : StringName::from_utf8(p_contents);
        });
    });
}

void string_name_new_with_utf8_chars_and_len(GDExtensionUninitializedStringNamePtr r_dest,
                                             const char *p_contents, GDExtensionInt p_size) {
    guarded("string_name_new_with_utf8_chars_and_len", [&]() {
        new_name("string_name_new_with_utf8_chars_and_len", r_dest, [&]() {
            if (p_contents == nullptr) {
                return StringName();
            }
            // A negative size means terminated text, measured with strlen. Otherwise the size is
            // taken as given and no terminator is needed: "player" with size 4 makes the name
            // "play", and size 0 makes a name from empty text.
            const size_t size = p_size < 0 ? std::strlen(p_contents) : static_cast<size_t>(p_size);
            return StringName::from_utf8(std::string_view(p_contents, size));
        });
    });
}

}  // namespace

// Answers for the rows that the interface table assigns to the string group. A function added to
// this file must be listed here as well as in that table: without an entry here the extension gets
// the stub, and without a row there this lookup is never asked.
GDExtensionInterfaceFunctionPtr lookup_string(const char *p_name) {
// Takes the text and the address from the same token, so a name cannot be paired with another
// function by mistake. Naming m_type explicitly makes as_interface accept only a function of that
// signature; the cast that follows would otherwise hide a mismatch until the call.
#define ORVANE_ENTRY(m_name, m_type) \
    { #m_name, as_interface < m_type>(&m_name) }
    // A function-local static is initialized once, on the first call, and the language makes that
    // step thread-safe; later calls only read it.
    static const NamedFunction kFunctions[] = {
        ORVANE_ENTRY(string_new_with_latin1_chars, GDExtensionInterfaceStringNewWithLatin1Chars),
        ORVANE_ENTRY(string_new_with_utf8_chars, GDExtensionInterfaceStringNewWithUtf8Chars),
        ORVANE_ENTRY(string_new_with_utf16_chars, GDExtensionInterfaceStringNewWithUtf16Chars),
        ORVANE_ENTRY(string_new_with_utf32_chars, GDExtensionInterfaceStringNewWithUtf32Chars),
        ORVANE_ENTRY(string_new_with_wide_chars, GDExtensionInterfaceStringNewWithWideChars),
        ORVANE_ENTRY(string_new_with_latin1_chars_and_len,
                     GDExtensionInterfaceStringNewWithLatin1CharsAndLen),
        ORVANE_ENTRY(string_new_with_utf8_chars_and_len,
                     GDExtensionInterfaceStringNewWithUtf8CharsAndLen),
        ORVANE_ENTRY(string_new_with_utf8_chars_and_len2,
                     GDExtensionInterfaceStringNewWithUtf8CharsAndLen2),
        ORVANE_ENTRY(string_new_with_utf16_chars_and_len,
                     GDExtensionInterfaceStringNewWithUtf16CharsAndLen),
        ORVANE_ENTRY(string_new_with_utf16_chars_and_len2,
                     GDExtensionInterfaceStringNewWithUtf16CharsAndLen2),
        ORVANE_ENTRY(string_new_with_utf32_chars_and_len,
                     GDExtensionInterfaceStringNewWithUtf32CharsAndLen),
        ORVANE_ENTRY(string_new_with_wide_chars_and_len,
                     GDExtensionInterfaceStringNewWithWideCharsAndLen),
        ORVANE_ENTRY(string_to_latin1_chars, GDExtensionInterfaceStringToLatin1Chars),
        ORVANE_ENTRY(string_to_utf8_chars, GDExtensionInterfaceStringToUtf8Chars),
        ORVANE_ENTRY(string_to_utf16_chars, GDExtensionInterfaceStringToUtf16Chars),
        ORVANE_ENTRY(string_to_utf32_chars, GDExtensionInterfaceStringToUtf32Chars),
        ORVANE_ENTRY(string_to_wide_chars, GDExtensionInterfaceStringToWideChars),
        ORVANE_ENTRY(string_operator_index, GDExtensionInterfaceStringOperatorIndex),
        ORVANE_ENTRY(string_operator_index_const, GDExtensionInterfaceStringOperatorIndexConst),
        ORVANE_ENTRY(string_operator_plus_eq_string,
                     GDExtensionInterfaceStringOperatorPlusEqString),
        ORVANE_ENTRY(string_operator_plus_eq_char, GDExtensionInterfaceStringOperatorPlusEqChar),
        ORVANE_ENTRY(string_operator_plus_eq_cstr, GDExtensionInterfaceStringOperatorPlusEqCstr),
        ORVANE_ENTRY(string_operator_plus_eq_wcstr, GDExtensionInterfaceStringOperatorPlusEqWcstr),
        ORVANE_ENTRY(string_operator_plus_eq_c32str,
                     GDExtensionInterfaceStringOperatorPlusEqC32str),
        ORVANE_ENTRY(string_resize, GDExtensionInterfaceStringResize),
        ORVANE_ENTRY(string_name_new_with_latin1_chars,
                     GDExtensionInterfaceStringNameNewWithLatin1Chars),
        ORVANE_ENTRY(string_name_new_with_utf8_chars,
                     GDExtensionInterfaceStringNameNewWithUtf8Chars),
        ORVANE_ENTRY(string_name_new_with_utf8_chars_and_len,
                     GDExtensionInterfaceStringNameNewWithUtf8CharsAndLen),
    };
#undef ORVANE_ENTRY
    return find_named(kFunctions, p_name);
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
