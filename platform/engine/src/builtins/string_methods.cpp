// The builtin methods of String and StringName this host implements. A StringName method works
// on the name's text, exactly as the String method of the same name.
#include "builtins/implementations.hpp"
#include "builtins/method_call.hpp"
#include "values/packed_array.hpp"
#include "values/string.hpp"
#include "values/string_name.hpp"

#include <string>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::PackedByteArray;
using values::PackedStringArray;
using values::String;
using values::StringName;

// The String a method works on, borrowed from the call. For a StringName call it is the temporary
// that on_name puts in place of the base, so the reference must not be kept past the call.
const String &text(const MethodCall &p_call) {
    return p_call.self<String>();
}

// Three-way order built from operator< alone: -1, 1, or 0 when neither side is less. casecmp_to
// passes the texts as they are, nocasecmp_to passes lower-cased copies.
int64_t compare(const String &p_left, const String &p_right) {
    return p_left < p_right ? -1 : (p_right < p_left ? 1 : 0);
}

void length(const MethodCall &p_call) {
    p_call.int_result(text(p_call).length());
}
void is_empty(const MethodCall &p_call) {
    p_call.bool_result(text(p_call).is_empty());
}
void hash(const MethodCall &p_call) {
    p_call.int_result(text(p_call).hash());
}
void substr(const MethodCall &p_call) {
    p_call.result(text(p_call).substr(p_call.int_arg(0), p_call.int_arg(1)));
}
// The first characters of the text. A negative count says how many to drop from the end instead:
// for "hello", 2 gives "he", and -2 gives keep = 5 - 2 = 3, so "hel".
void left(const MethodCall &p_call) {
    const String &self = text(p_call);
    const int64_t count = p_call.int_arg(0);
    const int64_t keep = count < 0 ? self.length() + count : count;
    // keep is zero or less when the count is 0 or drops at least the whole text, as -7 does on
    // "hello" (5 - 7 = -2); the check keeps a negative length from substr.
    p_call.result(keep <= 0 ? String() : self.substr(0, keep));
}
// The last characters, with a negative count dropping from the start: for "hello", 2 starts at 5 -
// 2 = 3 and gives "lo", and -2 keeps 3, starts at 2 and gives "llo". A keep of the full length or
// more starts at 0.
void right(const MethodCall &p_call) {
    const String &self = text(p_call);
    const int64_t count = p_call.int_arg(0);
    const int64_t keep = count < 0 ? self.length() + count : count;
    p_call.result(keep <= 0 ? String()
                            : self.substr(keep >= self.length() ? 0 : self.length() - keep));
}
void split(const MethodCall &p_call) {
    p_call.result(text(p_call).split(p_call.arg<String>(0), p_call.bool_arg(1), p_call.int_arg(2)));
}
void join(const MethodCall &p_call) {
    p_call.result(text(p_call).join(p_call.arg<PackedStringArray>(0)));
}
void strip_edges(const MethodCall &p_call) {
    p_call.result(text(p_call).strip_edges(p_call.bool_arg(0), p_call.bool_arg(1)));
}
void to_upper(const MethodCall &p_call) {
    p_call.result(text(p_call).to_upper());
}
void to_lower(const MethodCall &p_call) {
    p_call.result(text(p_call).to_lower());
}
void is_valid_int(const MethodCall &p_call) {
    p_call.bool_result(text(p_call).is_valid_int());
}
void to_int(const MethodCall &p_call) {
    p_call.int_result(text(p_call).to_int());
}
void to_float(const MethodCall &p_call) {
    p_call.float_result(text(p_call).to_float());
}
void begins_with(const MethodCall &p_call) {
    p_call.bool_result(text(p_call).begins_with(p_call.arg<String>(0)));
}
void ends_with(const MethodCall &p_call) {
    p_call.bool_result(text(p_call).ends_with(p_call.arg<String>(0)));
}
// The text without the prefix (suffix) when it has it, else the text unchanged.
void trim_prefix(const MethodCall &p_call) {
    const String &self = text(p_call);
    const String &prefix = p_call.arg<String>(0);
    p_call.result(self.begins_with(prefix) ? self.substr(prefix.length()) : self);
}
void trim_suffix(const MethodCall &p_call) {
    const String &self = text(p_call);
    const String &suffix = p_call.arg<String>(0);
    // The cut is by length, so "file.txt" without ".txt" keeps 8 - 4 = 4 characters, "file";
    // ends_with comes first so that the length left is not negative.
    p_call.result(self.ends_with(suffix) ? self.substr(0, self.length() - suffix.length()) : self);
}
void find(const MethodCall &p_call) {
    p_call.int_result(text(p_call).find(p_call.arg<String>(0), p_call.int_arg(1)));
}
void contains(const MethodCall &p_call) {
    p_call.bool_result(text(p_call).contains(p_call.arg<String>(0)));
}
void replace(const MethodCall &p_call) {
    p_call.result(text(p_call).replace(p_call.arg<String>(0), p_call.arg<String>(1)));
}
void repeat(const MethodCall &p_call) {
    p_call.result(text(p_call).repeat(p_call.int_arg(0)));
}
void c_escape(const MethodCall &p_call) {
    p_call.result(text(p_call).c_escape());
}
void casecmp_to(const MethodCall &p_call) {
    p_call.int_result(compare(text(p_call), p_call.arg<String>(0)));
}
void nocasecmp_to(const MethodCall &p_call) {
    p_call.int_result(compare(text(p_call).to_lower(), p_call.arg<String>(0).to_lower()));
}
// Copies the UTF-8 bytes, without a terminating NUL, into a new byte array. The size counts bytes
// and not characters: "é" is one character and two bytes.
void to_utf8_buffer(const MethodCall &p_call) {
    const std::string bytes = text(p_call).utf8();
    PackedByteArray buffer;
    if (!buffer.resize(static_cast<int64_t>(bytes.size()))) {
        throw std::bad_alloc();
    }
    // With no bytes ptrw is not called, so a nullptr from it can be treated as refused memory.
    if (!bytes.empty()) {
        uint8_t *out = buffer.ptrw();
        if (out == nullptr) {
            throw std::bad_alloc();
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out[i] = static_cast<uint8_t>(bytes[i]);
        }
    }
    p_call.result(std::move(buffer));
}

// Static methods of String (no base value).
void num_int64(const MethodCall &p_call) {
    p_call.result(String::num_int64(p_call.int_arg(0), p_call.int_arg(1), p_call.bool_arg(2)));
}
// The argument travels as an int64_t and the cast takes its bits as unsigned: -1 becomes
// 18446744073709551615.
void num_uint64(const MethodCall &p_call) {
    p_call.result(String::num_uint64(static_cast<uint64_t>(p_call.int_arg(0)), p_call.int_arg(1),
                                     p_call.bool_arg(2)));
}
void num(const MethodCall &p_call) {
    p_call.result(String::num(p_call.float_arg(0), p_call.int_arg(1)));
}
void num_scientific(const MethodCall &p_call) {
    p_call.result(String::num_scientific(p_call.float_arg(0)));
}
void chr(const MethodCall &p_call) {
    p_call.result(String::chr(static_cast<char32_t>(p_call.int_arg(0))));
}

// A String method on a StringName's text.
template <void (*F)(const MethodCall &)>
void on_name(const MethodCall &p_call) {
    // A copy of the name's text that serves as the base. It must live until F returns, because F
    // reads its base by reference.
    String name_text = p_call.self<StringName>().string();
    F(p_call.with_base(&name_text));
}

// The methods String and StringName share.
// clang-format off
#define ORVANE_TEXT_METHODS(X) \
    X(length) \
    X(is_empty) \
    X(hash) \
    X(substr) \
    X(left) \
    X(right) \
    X(split) \
    X(join) \
    X(strip_edges) \
    X(to_upper) \
    X(to_lower) \
    X(is_valid_int) \
    X(to_int) \
    X(to_float) \
    X(begins_with) \
    X(ends_with) \
    X(trim_prefix) \
    X(trim_suffix) \
    X(find) \
    X(contains) \
    X(replace) \
    X(repeat) \
    X(c_escape) \
    X(casecmp_to) \
    X(nocasecmp_to) \
    X(to_utf8_buffer)
// clang-format on

#define ORVANE_STRING_ROW(NAME) {GDEXTENSION_VARIANT_TYPE_STRING, #NAME, &method_entry<&NAME>},
#define ORVANE_NAME_ROW(NAME) \
    {GDEXTENSION_VARIANT_TYPE_STRING_NAME, #NAME, &method_entry<&on_name<&NAME>>},

// Rows are found by type and name, so each shared method has one row for String and one for
// StringName, while the static ones exist for String alone. NAME is both the function and the
// published name: a new shared method needs a function here spelled as the engine spells it and
// one X line in ORVANE_TEXT_METHODS.
const MethodImpl kStringMethods[] = {
    ORVANE_TEXT_METHODS(ORVANE_STRING_ROW) ORVANE_TEXT_METHODS(ORVANE_NAME_ROW)
        ORVANE_STRING_ROW(num_int64) ORVANE_STRING_ROW(num_uint64) ORVANE_STRING_ROW(num)
            ORVANE_STRING_ROW(num_scientific) ORVANE_STRING_ROW(chr)};

#undef ORVANE_NAME_ROW
#undef ORVANE_STRING_ROW
#undef ORVANE_TEXT_METHODS

}  // namespace

MethodImpls string_methods() {
    return method_impls(kStringMethods);
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
