// String % values: GDScript-style formatting.
//
// Conversions: %s (the value's text), %c (a code point given as a number or a one-character
// string), %d and %i (decimal), %o, %x and %X (octal and hexadecimal, a '-' for negative values),
// %f (fixed-point, 6 decimals unless a precision is given) and %% (a percent sign). Flags: '-'
// (pad on the right), '+' (a '+' before non-negative numbers), '0' (pad numbers with zeros after
// the sign), a width, '.' and a precision (decimals for %f, minimum digits for integers), and '*'
// in place of either number to take it from the next value. On a bad format the result is the
// error text.
#include "values/string.hpp"

#include "values/variant.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace orvane {
namespace engine {
namespace values {

namespace {

// Thrown inside the parser to abandon a format at any depth of the loop and switch; format()
// catches it and returns the text as its result. It holds a bare pointer, so the text must outlive
// the throw, which the string literals used here do.
struct FormatError {
    const char *text;
};

// Only integers and floats pass. A bool or a numeric string such as "5" is refused by the numeric
// conversions and by '*' instead of being converted.
bool is_number(const Variant &p_value) {
    return p_value.get_type() == GDEXTENSION_VARIANT_TYPE_INT ||
           p_value.get_type() == GDEXTENSION_VARIANT_TYPE_FLOAT;
}

// Passes an explicit length, so NUL code points inside the text are copied too. An empty string is
// fine because ptr() is never nullptr.
void append(std::u32string &r_out, const String &p_text) {
    r_out.append(p_text.ptr(), static_cast<size_t>(p_text.length()));
}

// Sign and body come separately so that zeros can go between them. With sign "-", body "42" and
// width 6, the result is "-42   " left-justified, "-00042" zero-padded and "   -42" otherwise.
// Left justification is tested first, so it wins over zero padding. The width is a minimum: longer
// text is never cut.
void append_padded(std::u32string &r_out, const String &p_sign, const String &p_body,
                   int64_t p_width, bool p_left_justify, bool p_zero_pad) {
    const int64_t length = p_sign.length() + p_body.length();
    const int64_t padding = p_width > length ? p_width - length : 0;
    if (p_left_justify) {
        append(r_out, p_sign);
        append(r_out, p_body);
        r_out.append(static_cast<size_t>(padding), U' ');
    } else if (p_zero_pad) {
        append(r_out, p_sign);
        r_out.append(static_cast<size_t>(padding), U'0');
        append(r_out, p_body);
    } else {
        r_out.append(static_cast<size_t>(padding), U' ');
        append(r_out, p_sign);
        append(r_out, p_body);
    }
}

// Saturating digit accumulation for widths and precisions.
int64_t add_digit(int64_t p_value, char32_t p_digit) {
    const int64_t digit = static_cast<int64_t>(p_digit - U'0');
    const int64_t cap = std::numeric_limits<int32_t>::max();
    // Tests before multiplying, so the result never exceeds 2147483647. With 214748364 so far, a 7
    // still fits and gives exactly the cap, while an 8 lowers the limit to 214748363 and returns
    // the cap.
    if (p_value > (cap - digit) / 10) {
        return cap;
    }
    return p_value * 10 + digit;
}

int64_t number_as_int(const Variant &p_value) {
    return p_value.to_int();
}

// Walks the format once, copying plain characters and replacing each conversion with the next
// value. r_error is only ever set to true here, so the caller must start it at false. Only
// FormatError is caught; std::bad_alloc passes through to the caller.
String format(const String &p_format, const std::vector<const Variant *> &p_values, bool &r_error) {
    std::u32string out;
    size_t next_value = 0;
    // The single place where values are consumed, strictly left to right. "%*.*f" therefore takes
    // the width first, then the precision, then the number to print.
    auto take = [&]() -> const Variant & {
        if (next_value >= p_values.size()) {
            throw FormatError{"not enough arguments for format string"};
        }
        return *p_values[next_value++];
    };

    const char32_t *chars = p_format.ptr();
    const int64_t length = p_format.length();
    try {
        for (int64_t i = 0; i < length; ++i) {
            if (chars[i] != U'%') {
                out.push_back(chars[i]);
                continue;
            }
            bool left_justify = false;
            bool plus_sign = false;
            bool zero_pad = false;
            bool in_precision = false;
            int64_t width = 0;
            int64_t precision = -1;
            bool done = false;
            // Reads flags, width and precision one character at a time until a conversion
            // character sets done. It advances the outer loop's i and leaves it on that character,
            // so the outer ++i resumes just after the conversion. A format ending before that,
            // such as "50%", is an error.
            while (!done) {
                ++i;
                if (i >= length) {
                    throw FormatError{"incomplete format"};
                }
                const char32_t c = chars[i];
                switch (c) {
                    case U'%':
                        // A percent sign takes no value and accepts no options: "%5%" fails, and
                        // so does "%.%", because the dot has already moved precision from -1 to 0.
                        if (width != 0 || precision != -1 || left_justify || plus_sign ||
                            zero_pad) {
                            throw FormatError{"unsupported format character"};
                        }
                        out.push_back(U'%');
                        done = true;
                        break;
                    case U'-':
                        left_justify = true;
                        break;
                    case U'+':
                        plus_sign = true;
                        break;
                    case U'.':
                        if (in_precision) {
                            throw FormatError{"too many decimal points in format"};
                        }
                        // Digits and '*' from here on belong to the precision. Starting at 0
                        // rather than -1 makes "%.f" mean no decimals instead of the default six.
                        in_precision = true;
                        precision = 0;
                        break;
                    case U'*': {
                        const Variant &value = take();
                        if (!is_number(value)) {
                            throw FormatError{"* wants number"};
                        }
                        int64_t n = number_as_int(value);
                        // A negative precision counts as 0, while a negative width means
                        // left-justify with its absolute value: -8 acts like "-8". INT64_MIN has
                        // no positive counterpart, so it is replaced before negating, and the
                        // clamp then brings it to INT32_MAX.
                        if (in_precision) {
                            precision = n < 0 ? 0 : (n > INT32_MAX ? INT32_MAX : n);
                        } else {
                            if (n < 0) {
                                left_justify = true;
                                n = n == INT64_MIN ? INT64_MAX : -n;
                            }
                            width = n > INT32_MAX ? INT32_MAX : n;
                        }
                        break;
                    }
                    case U'0':
                        // A zero is a flag only before any width digit. In "%05d" it turns on zero
                        // padding, in "%10d" the width is already 1 so it makes 10, and in "%.0f"
                        // it is a precision digit.
                        if (!in_precision && width == 0) {
                            zero_pad = true;
                            break;
                        }
                        [[fallthrough]];
                    case U'1':
                    case U'2':
                    case U'3':
                    case U'4':
                    case U'5':
                    case U'6':
                    case U'7':
                    case U'8':
                    case U'9':
                        if (in_precision) {
                            precision = add_digit(precision, c);
                        } else {
                            width = add_digit(width, c);
                        }
                        break;
                    case U'd':
                    case U'i':
                    case U'o':
                    case U'x':
                    case U'X': {
                        const Variant &value = take();
                        if (!is_number(value)) {
                            throw FormatError{"a number is required"};
                        }
                        const int64_t n = number_as_int(value);
                        const int64_t base = (c == U'o') ? 8 : ((c == U'x' || c == U'X') ? 16 : 10);
                        // Negating in unsigned arithmetic keeps INT64_MIN well defined, giving
                        // 9223372036854775808. The digits are thus always those of the absolute
                        // value, and -255 with %x prints as "-ff", not as two's complement.
                        const uint64_t magnitude = n < 0 ? uint64_t(0) - static_cast<uint64_t>(n)
                                                         : static_cast<uint64_t>(n);
                        String digits = String::num_uint64(magnitude, base, c == U'X');
                        // Precision is a minimum digit count that leaves the sign out: -42 with
                        // "%.5d" gives "-00042".
                        if (precision > digits.length()) {
                            digits = String::chr(U'0').repeat(precision - digits.length()) + digits;
                        }
                        const String sign =
                            n < 0 ? String::chr(U'-') : (plus_sign ? String::chr(U'+') : String());
                        // An explicit precision turns the '0' flag off, as in C's printf. 7 with
                        // "%+08.3d" becomes "+007" with four spaces in front.
                        append_padded(out, sign, digits, width, left_justify,
                                      zero_pad && precision < 0);
                        done = true;
                        break;
                    }
                    case U'f': {
                        const Variant &value = take();
                        if (!is_number(value)) {
                            throw FormatError{"a number is required"};
                        }
                        const double d = value.to_float();
                        // The cap of 300 decimals also bounds the buffer allocated below.
                        const int decimals =
                            precision < 0 ? 6
                                          : (precision > 300 ? 300 : static_cast<int>(precision));
                        String body;
                        if (std::isnan(d)) {
                            body = String::from_latin1("nan");
                        } else if (std::isinf(d)) {
                            body = String::from_latin1("inf");
                        } else {
                            // The largest double has 309 digits before the point; with the point
                            // and the NUL that makes 311 characters besides the decimals, so 330
                            // leaves room to spare.
                            std::vector<char> buffer(static_cast<size_t>(decimals) + 330);
                            std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals,
                                          std::fabs(d));
                            // snprintf takes the decimal point from the C locale, which may use a
                            // comma. No digit grouping is requested, so a comma here can only be
                            // the decimal point.
                            for (char &b : buffer) {
                                if (b == ',') {
                                    b = '.';
                                }
                            }
                            body = String::from_latin1(buffer.data());
                        }
                        // The body was printed from the absolute value, so the sign is added here.
                        // signbit also sees negative zero, so -0.0 prints as "-0.000000". A NaN's
                        // sign bit is ignored.
                        const bool negative = std::signbit(d) && !std::isnan(d);
                        const String sign = negative ? String::chr(U'-')
                                                     : (plus_sign ? String::chr(U'+') : String());
                        // Infinity and NaN are padded with spaces even under the '0' flag, since
                        // zeros in front of "inf" would make no sense.
                        append_padded(out, sign, body, width, left_justify,
                                      zero_pad && std::isfinite(d));
                        done = true;
                        break;
                    }
                    case U's': {
                        const Variant &value = take();
                        // Text is never zero-padded: "%05s" fills with spaces.
                        append_padded(out, String(), value.stringify(), width, left_justify, false);
                        done = true;
                        break;
                    }
                    case U'c': {
                        const Variant &value = take();
                        char32_t code = 0;
                        if (is_number(value)) {
                            // The range is checked on the 64-bit number before narrowing, so a
                            // large value cannot wrap around into a valid code point.
                            const int64_t n = number_as_int(value);
                            if (n < 0 || n > 0x10FFFF) {
                                throw FormatError{"character out of range"};
                            }
                            code = static_cast<char32_t>(n);
                        } else if (value.get_type() == GDEXTENSION_VARIANT_TYPE_STRING &&
                                   value.stringify().length() == 1) {
                            code = value.stringify()[0];
                        } else {
                            throw FormatError{"%c requires number or single-character string"};
                        }
                        append_padded(out, String(), String::chr(code), width, left_justify, false);
                        done = true;
                        break;
                    }
                    default:
                        throw FormatError{"unsupported format character"};
                }
            }
        }
    } catch (const FormatError &error) {
        // Whatever was already written to out is dropped; the error text alone becomes the result.
        r_error = true;
        return String::from_latin1(error.text);
    }
    // Every value must be used: formatting "done" with the single value 5 is an error, while an
    // empty Array with no conversions is fine.
    if (next_value < p_values.size()) {
        r_error = true;
        return String::from_latin1("not all arguments converted during string formatting");
    }
    // The explicit length keeps NUL code points, such as one written by %c with 0, from cutting
    // the text short.
    return String::from_utf32(out.data(), static_cast<int64_t>(out.size()));
}

}  // namespace

String String::sprintf(const Array &p_values, bool *r_error) const {
    std::vector<const Variant *> values;
    values.reserve(static_cast<size_t>(p_values.size()));
    for (int64_t i = 0; i < p_values.size(); ++i) {
        // Only addresses are collected, no values are copied, so p_values must stay unchanged
        // until the formatting below returns.
        values.push_back(&p_values[i]);
    }
    bool error = false;
    // The qualification is needed: a plain format would find the member String::format instead of
    // the file-local function. The lookup before "::" skips variables, so the local vector named
    // values does not get in the way.
    String result = values::format(*this, values, error);
    if (r_error != nullptr) {
        *r_error = error;
    }
    return result;
}

String String::format(const Variant &p_values, bool *r_error) const {
    // An Array supplies its elements; any other value is the one value.
    if (const Array *values = p_values.get_array()) {
        // Spreads the elements, so an Array given directly can never be the one value of a %s; to
        // print it whole, it has to be wrapped in another Array.
        return sprintf(*values, r_error);
    }
    bool error = false;
    String result = values::format(*this, std::vector<const Variant *>{&p_values}, error);
    if (r_error != nullptr) {
        *r_error = error;
    }
    return result;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
