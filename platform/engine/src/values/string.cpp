// String: storage, encodings, comparison and the text algorithms.
#include "values/string.hpp"

#include "values/packed_array.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

namespace {

// Holds text as UTF-32 code points in one copy-on-write block, data_, whose last slot is a
// terminating zero; empty text normally has no block at all. The parse functions decode into a
// fresh block and move it into data_ only when it is complete, so refused memory leaves the old
// text in place. The parse, append and set_length functions report failure through their return
// value, while the from_ functions, the operators and the algorithms that build new text turn that
// failure into std::bad_alloc. Algorithms work on ptr() and length() and build results through
// make(), which ends in append_utf32. Numbers are formatted into a local buffer first and then
// converted.
constexpr char32_t kReplacement = 0xFFFD;

// Counts units up to the first zero, and gives 0 for a null pointer. The decoders call it when
// p_length is negative, which is how a caller says the text is zero-terminated; with an explicit
// length, zeros inside the text are kept as ordinary code points.
template <typename C>
int64_t c_length(const C *p_text) {
    int64_t n = 0;
    if (p_text != nullptr) {
        while (p_text[n] != C(0)) {
            ++n;
        }
    }
    return n;
}

// The range U+D800 to U+DFFF is reserved for UTF-16 pairs, so such a value is not a character by
// itself and the encoders replace it.
bool is_surrogate(uint32_t p_code) {
    return p_code >= 0xD800 && p_code <= 0xDFFF;
}

// ASCII digits only: to_int subtracts U'0' from whatever passes here, so digits of other scripts
// must not be accepted.
bool is_digit(char32_t p_char) {
    return p_char >= U'0' && p_char <= U'9';
}

// A String holding exactly p_chars; throws std::bad_alloc when memory is refused.
String make(const char32_t *p_chars, int64_t p_length) {
    // append_utf32 returns true for a length of zero without touching storage, so an empty request
    // gives a String with no block.
    String result;
    if (!result.append_utf32(p_chars, p_length)) {
        throw std::bad_alloc();
    }
    return result;
}

String make(const std::u32string &p_chars) {
    return make(p_chars.data(), static_cast<int64_t>(p_chars.size()));
}

// Decodes UTF-8 into r_out (which the caller sized to p_length code points, an upper bound): each
// maximal ill-formed subpart becomes one U+FFFD. Returns the number of code points written.
int64_t decode_utf8(const unsigned char *p_bytes, int64_t p_length, char32_t *r_out,
                    bool &r_replaced) {
    int64_t written = 0;
    int64_t i = 0;
    while (i < p_length) {
        const unsigned char lead = p_bytes[i];
        // Each pass consumes at least one byte and writes exactly one code point, which is why
        // p_length slots are enough for any input.
        if (lead < 0x80) {
            r_out[written++] = lead;
            ++i;
            continue;
        }
        int need = 0;
        // Bounds for the next continuation byte. Only the first one after the lead may be narrower
        // than 80..BF, and the lead decides how.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        uint32_t code = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII. They fall
        // to the last branch together with F5..FF and stray continuation bytes, and each of those
        // bytes becomes its own U+FFFD.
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
            r_out[written++] = kReplacement;
            r_replaced = true;
            ++i;
            continue;
        }
        int64_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < need; ++k, ++j) {
            // The length test comes first, so a sequence cut off by the end of the input never
            // reads past it. On failure j stays on the byte that did not fit.
            if (j >= p_length || p_bytes[j] < low || p_bytes[j] > high) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and then
            // 0x20AC.
            code = (code << 6) | (p_bytes[j] & 0x3Fu);
            // The narrowed range applied to the first continuation byte only; later ones take the
            // full 80..BF.
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            r_out[written++] = static_cast<char32_t>(code);
        } else {
            r_out[written++] = kReplacement;
            r_replaced = true;
        }
        // For E2 82 41 the first two bytes become one U+FFFD and decoding resumes at 41, so the
        // letter A is not swallowed.
        i = j;  // the offending byte, if any, starts the next sequence
    }
    return written;
}

// Appends one code point as one to four bytes. Surrogates and values above U+10FFFF become U+FFFD
// first, so the output is well-formed UTF-8 whatever the string holds. For example U+20AC takes
// the three-byte branch and gives E2 82 AC.
void encode_utf8(uint32_t p_code, std::string &r_out) {
    if (is_surrogate(p_code) || p_code > 0x10FFFF) {
        p_code = kReplacement;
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

// Into 16-bit units: char16_t, or wchar_t where it is UTF-16 (Windows).
template <typename Out>
void encode_utf16(uint32_t p_code, Out &r_out) {
    using Unit = typename Out::value_type;
    // A surrogate written as a single unit could join with its neighbour into a different
    // character when read back, so it is replaced before the size test.
    if (is_surrogate(p_code) || p_code > 0x10FFFF) {
        p_code = kReplacement;
    }
    if (p_code < 0x10000) {
        r_out.push_back(static_cast<Unit>(p_code));
    } else {
        // Subtracting 0x10000 leaves 20 bits, ten for each half of the pair. U+1F600 gives v =
        // 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        const uint32_t v = p_code - 0x10000;
        r_out.push_back(static_cast<Unit>(0xD800 + (v >> 10)));
        r_out.push_back(static_cast<Unit>(0xDC00 + (v & 0x3FF)));
    }
}

// Looks at the first byte in memory of a 16-bit 1: it is 1 where the low byte is stored first and
// 0 otherwise. memcpy reads that byte without an aliasing problem.
bool host_is_little_endian() {
    const uint16_t probe = 1;
    unsigned char first_byte = 0;
    std::memcpy(&first_byte, &probe, 1);
    return first_byte == 1;
}

// UTF-16 from 16-bit units (char16_t, or wchar_t where it is UTF-16) into r_fresh: a lone
// surrogate becomes U+FFFD; a leading BOM chooses the byte order and is dropped.
template <typename Unit>
String::Decode decode_utf16(const Unit *p_text, int64_t p_length, bool p_default_little_endian,
                            CowData<char32_t> &r_fresh) noexcept {
    // A negative length means zero-terminated text, and a null pointer counts as empty whatever
    // length came with it.
    int64_t length = p_length < 0 ? c_length(p_text) : (p_text == nullptr ? 0 : p_length);
    // Units are read in the host's order, so bytes need swapping only when the text's order
    // differs from it.
    bool swap = p_default_little_endian != host_is_little_endian();
    auto raw = [&](int64_t p_index) -> uint32_t {
        // Going through uint16_t keeps a signed unit type from being sign-extended, which would
        // break the range tests below.
        return static_cast<uint32_t>(static_cast<uint16_t>(p_text[p_index]));
    };
    // U+FEFF read in the wrong order shows up as 0xFFFE, so the value itself tells whether to
    // swap, and this overrides the caller's default. The mark is then stepped over; text that
    // holds nothing else leaves r_fresh empty and still counts as ok.
    if (length > 0 && (raw(0) == 0xFEFF || raw(0) == 0xFFFE)) {
        swap = raw(0) == 0xFFFE;  // a byte-order mark decides
        ++p_text;
        --length;
    }
    auto unit = [&](int64_t p_index) -> uint32_t {
        const uint32_t u = raw(p_index);
        return swap ? (((u & 0xFFu) << 8) | (u >> 8)) : u;
    };
    bool replaced = false;
    if (length > 0) {
        // One slot per unit plus the terminator is an upper bound, since a surrogate pair takes
        // two units and writes one code point.
        if (!r_fresh.resize(length + 1)) {
            return String::Decode::no_memory;
        }
        char32_t *out = r_fresh.ptrw();
        int64_t written = 0;
        for (int64_t i = 0; i < length; ++i) {
            const uint32_t u = unit(i);
            // A high surrogate counts only with a low one right after it. If the next unit is
            // something else, only the high one is replaced and the next is decoded by itself in
            // the following pass.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length) {
                const uint32_t next = unit(i + 1);
                if (next >= 0xDC00 && next <= 0xDFFF) {
                    // Reverses the split in encode_utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200
                    // = 0x1F600.
                    out[written++] =
                        static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                    // Skips the low half, which would otherwise be taken for a lone surrogate in
                    // the next pass.
                    ++i;
                    continue;
                }
            }
            if (is_surrogate(u)) {
                out[written++] = kReplacement;
                replaced = true;
            } else {
                out[written++] = static_cast<char32_t>(u);
            }
        }
        out[written] = 0;
        // length() is derived from the block size, so the slots that pairs left unused must be cut
        // off or they would count as text.
        if (!r_fresh.resize(written + 1)) {
            return String::Decode::no_memory;
        }
    }
    return replaced ? String::Decode::replaced : String::Decode::ok;
}

// Writes the digits from the end of the buffer backwards, since division yields the lowest digit
// first. A base outside 2 to 36 gives an empty String. For 255 in base 16 both remainders are 15,
// giving "ff", or "-ff" when p_negative is set.
String digits_of(uint64_t p_magnitude, bool p_negative, int64_t p_base, bool p_capitalize) {
    if (p_base < 2 || p_base > 36) {
        return String();
    }
    const char *digits = p_capitalize ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      : "0123456789abcdefghijklmnopqrstuvwxyz";
    const uint64_t base = static_cast<uint64_t>(p_base);
    // The longest result is 64 binary digits and a sign, 65 characters; no terminator is needed
    // because make() is given the length.
    char32_t buffer[66];
    int pos = 66;
    // The body runs once before the test, so zero comes out as "0" and not as empty text.
    do {
        buffer[--pos] = static_cast<char32_t>(digits[p_magnitude % base]);
        p_magnitude /= base;
    } while (p_magnitude != 0);
    if (p_negative) {
        buffer[--pos] = U'-';
    }
    return make(buffer + pos, 66 - pos);
}

// printf output with the decimal separator a '.' whatever the C locale says.
String from_printf(char *p_buffer) {
    for (char *c = p_buffer; *c != 0; ++c) {
        if (*c == ',') {
            *c = '.';
        }
    }
    return String::from_latin1(p_buffer);
}

// The text of p_text taken one unit a code point (Latin-1 bytes, UTF-32 units), into r_data;
// false, r_data as it was, when the memory cannot be had.
template <typename C>
bool copy_units(const C *p_text, int64_t p_length, CowData<char32_t> &r_data) noexcept {
    const int64_t length = p_length < 0 ? c_length(p_text) : (p_text == nullptr ? 0 : p_length);
    // The copy is made in a separate block, so p_text may even point into r_data's own block: that
    // block is not replaced until the last element has been read.
    CowData<char32_t> fresh;
    if (length > 0) {
        if (!fresh.resize(length + 1)) {
            return false;
        }
        char32_t *out = fresh.ptrw();
        for (int64_t i = 0; i < length; ++i) {
            // The unsigned step matters for char: the byte E9 must become U+00E9, and a signed
            // char would widen to 0xFFFFFFE9.
            out[i] = static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(p_text[i]));
        }
        out[length] = 0;
    }
    r_data = std::move(fresh);
    return true;
}

}  // namespace

// ---- decoders ----

String::Decode String::parse_latin1(const char *p_text, int64_t p_length) noexcept {
    // A Latin-1 byte has the same value as its code point, so nothing can be ill-formed here and
    // the result is never Decode::replaced.
    return copy_units(p_text, p_length, data_) ? Decode::ok : Decode::no_memory;
}

// Units are copied unchecked: surrogates and values above U+10FFFF stay in the string until utf8()
// or utf16() replaces them on the way out.
String::Decode String::parse_utf32(const char32_t *p_text, int64_t p_length) noexcept {
    return copy_units(p_text, p_length, data_) ? Decode::ok : Decode::no_memory;
}

String::Decode String::parse_wide(const wchar_t *p_text, int64_t p_length) noexcept {
    static_assert(sizeof(wchar_t) == sizeof(char16_t) || sizeof(wchar_t) == sizeof(char32_t),
                  "wchar_t is UTF-16 or UTF-32");
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        // UTF-16 (Windows), in the host's byte order unless a BOM says otherwise, as the engine
        // parses it.
        CowData<char32_t> fresh;
        // Passing the host's own order as the default means no swap takes place unless a
        // byte-order mark asks for one.
        const Decode result = decode_utf16(p_text, p_length, host_is_little_endian(), fresh);
        if (result != Decode::no_memory) {
            data_ = std::move(fresh);
        }
        return result;
    } else {
        return copy_units(p_text, p_length, data_) ? Decode::ok : Decode::no_memory;
    }
}

String::Decode String::parse_utf8(const char *p_text, int64_t p_length) noexcept {
    const int64_t length = p_length < 0 ? c_length(p_text) : (p_text == nullptr ? 0 : p_length);
    CowData<char32_t> fresh;
    bool replaced = false;
    if (length > 0) {
        // A code point takes at least one byte, so the byte count plus the terminator is enough
        // room; the block is cut to the real size after decoding.
        if (!fresh.resize(length + 1)) {
            return Decode::no_memory;
        }
        char32_t *out = fresh.ptrw();
        const int64_t written =
            decode_utf8(reinterpret_cast<const unsigned char *>(p_text), length, out, replaced);
        out[written] = 0;
        if (written == 0) {
            fresh.clear();
        } else if (!fresh.resize(written + 1)) {  // shrinking keeps the block
            return Decode::no_memory;
        }
    }
    // Reached for empty or null input too, where fresh has no block, so parsing empty text clears
    // the string.
    data_ = std::move(fresh);
    return replaced ? Decode::replaced : Decode::ok;
}

String::Decode String::parse_utf16(const char16_t *p_text, int64_t p_length,
                                   bool p_default_little_endian) noexcept {
    CowData<char32_t> fresh;
    const Decode result = decode_utf16(p_text, p_length, p_default_little_endian, fresh);
    if (result != Decode::no_memory) {
        // A replaced result still stores the text, with U+FFFD where the input was ill-formed;
        // only no_memory leaves data_ alone.
        data_ = std::move(fresh);
    }
    return result;
}

namespace {
// Shared by the from_ functions: runs one parse function on a new String and turns no_memory into
// an exception. Decode::replaced is dropped here, so a caller who must know about ill-formed input
// has to call the parse function directly.
template <typename F>
String decoded(F p_parse) {
    String result;
    if (p_parse(result) == String::Decode::no_memory) {
        throw std::bad_alloc();
    }
    return result;
}
}  // namespace

String String::from_utf8(const char *p_text, int64_t p_length) {
    return decoded([&](String &r) { return r.parse_utf8(p_text, p_length); });
}
String String::from_latin1(const char *p_text, int64_t p_length) {
    return decoded([&](String &r) { return r.parse_latin1(p_text, p_length); });
}
String String::from_utf16(const char16_t *p_text, int64_t p_length) {
    return decoded([&](String &r) { return r.parse_utf16(p_text, p_length); });
}
String String::from_utf32(const char32_t *p_text, int64_t p_length) {
    return decoded([&](String &r) { return r.parse_utf32(p_text, p_length); });
}
String String::from_wide(const wchar_t *p_text, int64_t p_length) {
    return decoded([&](String &r) { return r.parse_wide(p_text, p_length); });
}
// The length is given as 1, so even U+0000 makes a String of length one.
String String::chr(char32_t p_char) {
    return make(&p_char, 1);
}

// ---- encoders ----

std::string String::utf8() const {
    std::string out;
    // Reserves for the ASCII case of one byte per code point; other text makes the buffer grow as
    // it is filled.
    out.reserve(static_cast<size_t>(length()));
    for (int64_t i = 0; i < length(); ++i) {
        encode_utf8(static_cast<uint32_t>(ptr()[i]), out);
    }
    return out;
}

// Keeps only the low eight bits of each code point and marks nothing as replaced: U+00E9 gives E9,
// but U+20AC gives AC. Text with code points above U+00FF therefore does not survive a round trip.
std::string String::latin1() const {
    std::string out;
    out.reserve(static_cast<size_t>(length()));
    for (int64_t i = 0; i < length(); ++i) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(ptr()[i] & 0xFFu)));
    }
    return out;
}

std::u16string String::utf16() const {
    std::u16string out;
    out.reserve(static_cast<size_t>(length()));
    for (int64_t i = 0; i < length(); ++i) {
        encode_utf16(static_cast<uint32_t>(ptr()[i]), out);
    }
    return out;
}

std::u32string String::utf32() const {
    return std::u32string(ptr(), static_cast<size_t>(length()));
}

std::wstring String::wide() const {
    std::wstring out;
    out.reserve(static_cast<size_t>(length()));
    for (int64_t i = 0; i < length(); ++i) {
        // Where wchar_t has 32 bits each code point is copied as it stands, so unlike the UTF-16
        // branch nothing is replaced.
        if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
            encode_utf16(static_cast<uint32_t>(ptr()[i]), out);  // UTF-16 (Windows)
        } else {
            out.push_back(static_cast<wchar_t>(ptr()[i]));
        }
    }
    return out;
}

// ---- storage ----

int64_t String::length() const noexcept {
    // The block size counts the terminator. Size 0 is tested separately so that a string without a
    // block has length 0 and not -1.
    const int64_t size = data_.size();
    return size == 0 ? 0 : size - 1;
}

// Never returns nullptr: a string without a block yields a static empty literal, so callers can
// read the terminator and form ranges without testing first.
const char32_t *String::ptr() const noexcept {
    const char32_t *chars = data_.ptr();
    return chars != nullptr ? chars : U"";
}

// Unlike ptr(), this gives nullptr for an empty string as well as for refused memory, so callers
// check is_empty() to tell the two apart.
char32_t *String::ptrw() noexcept {
    return data_.ptrw();
}

char32_t String::operator[](int64_t p_index) const noexcept {
    // The index equal to length() is allowed and reads the terminator; any other index outside the
    // text gives 0 as well.
    return (p_index >= 0 && p_index <= length()) ? ptr()[p_index] : 0;
}

// p_size counts the terminator, so text of n code points needs n + 1. The terminator is not
// written here; set_length takes a length and does that.
bool String::resize(int64_t p_size) noexcept {
    return data_.resize(p_size);
}

bool String::set_length(int64_t p_length) noexcept {
    if (p_length < 0) {
        return false;
    }
    // Zero length drops the block instead of keeping one with only a terminator.
    if (p_length == 0) {
        data_.clear();
        return true;
    }
    if (!data_.resize(p_length + 1)) {
        return false;
    }
    // After shrinking, this slot still holds an old character, so the zero must be written here.
    data_.ptrw()[p_length] = 0;
    return true;
}

bool String::append_utf32(const char32_t *p_text, int64_t p_length) noexcept {
    if (p_length <= 0) {
        return true;
    }
    const int64_t old_length = length();
    // Tests by subtraction, because the sum old_length + p_length + 1 could itself overflow.
    if (old_length > INT64_MAX - 1 - p_length) {
        return false;
    }
    // p_text may point into this string: then its block stays alive in `keep` while the resize
    // makes a new one. Otherwise the block is not shared here, so repeated appends grow it in
    // place.
    const char32_t *own = data_.ptr();
    // std::less gives a consistent order even for pointers into unrelated blocks, which the plain
    // < operator does not promise.
    const std::less<const char32_t *> before;
    const bool inside =
        own != nullptr && !before(p_text, own) && before(p_text, own + data_.size());
    const CowData<char32_t> keep = inside ? data_ : CowData<char32_t>();
    if (!data_.resize(old_length + p_length + 1)) {
        return false;
    }
    char32_t *out = data_.ptrw();
    // Starts at old_length, so the first new code point overwrites the old terminator.
    std::copy(p_text, p_text + p_length, out + old_length);
    out[old_length + p_length] = 0;
    return true;
}

bool String::append(const String &p_text) noexcept {
    // With nothing to append to, the other string's block is shared instead of copied;
    // copy-on-write separates the two at the next change.
    if (is_empty()) {
        data_ = p_text.data_;
        return true;
    }
    const String keep = p_text;  // p_text may be *this
    return append_utf32(keep.ptr(), keep.length());
}

bool String::append(char32_t p_char) noexcept {
    return append_utf32(&p_char, 1);
}

bool String::append_latin1(std::string_view p_text) noexcept {
    String part;
    // An empty view parses to an empty String, and appending that succeeds without changing the
    // text.
    return part.parse_latin1(p_text.data(), static_cast<int64_t>(p_text.size())) == Decode::ok &&
           append(part);
}

bool String::append_utf8(std::string_view p_text) noexcept {
    String part;
    // Ill-formed bytes are appended as U+FFFD and count as success; false means that memory was
    // refused.
    return part.parse_utf8(p_text.data(), static_cast<int64_t>(p_text.size())) !=
               Decode::no_memory &&
           append(part);
}

String &String::operator+=(const String &p_text) {
    if (!append(p_text)) {
        throw std::bad_alloc();
    }
    return *this;
}

String &String::operator+=(char32_t p_char) {
    if (!append(p_char)) {
        throw std::bad_alloc();
    }
    return *this;
}

String String::operator+(const String &p_text) const {
    String result = *this;
    result += p_text;
    return result;
}

String operator+(const char32_t *p_left, const String &p_right) {
    return String::from_utf32(p_left) + p_right;
}

// ---- comparison ----

bool String::operator==(const String &p_other) const noexcept {
    // The lengths must be compared first, since std::equal reads as many elements from the second
    // string as the first one has.
    return length() == p_other.length() && std::equal(ptr(), ptr() + length(), p_other.ptr());
}

// Orders by code point value, with no locale or case rules; when one string is the start of the
// other, the shorter comes first.
bool String::operator<(const String &p_other) const noexcept {
    return std::lexicographical_compare(ptr(), ptr() + length(), p_other.ptr(),
                                        p_other.ptr() + p_other.length());
}

bool String::equals_latin1(std::string_view p_text) const noexcept {
    if (static_cast<int64_t>(p_text.size()) != length()) {
        return false;
    }
    for (size_t i = 0; i < p_text.size(); ++i) {
        // The byte is made unsigned before widening, or bytes from 80 up would never match their
        // code points.
        if (ptr()[i] != static_cast<char32_t>(static_cast<unsigned char>(p_text[i]))) {
            return false;
        }
    }
    return true;
}

// Computes h * 33 + code point in 32-bit arithmetic that wraps around, so equal texts give equal
// hashes. Empty text gives 5381, and "a" gives 5381 * 33 + 97 = 177670.
uint32_t String::hash() const noexcept {
    uint32_t h = 5381;
    for (int64_t i = 0; i < length(); ++i) {
        h = h * 33u + static_cast<uint32_t>(ptr()[i]);
    }
    return h;
}

// ---- algorithms ----

String String::substr(int64_t p_from, int64_t p_length) const {
    const int64_t len = length();
    // Only -1 means "to the end"; other negative lengths give an empty String at the next test.
    if (p_length == -1) {
        p_length = len - p_from;
    }
    if (len == 0 || p_from < 0 || p_from >= len || p_length <= 0) {
        return String();
    }
    // A request for the whole text returns a copy that shares the block.
    if (p_from == 0 && p_length >= len) {
        return *this;
    }
    // Clips the length by subtraction, so a very large p_length cannot overflow: on "hello", from
    // 2 with length 10 becomes length 3, "llo".
    if (p_length > len - p_from) {
        p_length = len - p_from;
    }
    return make(ptr() + p_from, p_length);
}

PackedArray<String> String::split(const String &p_delimiter, bool p_allow_empty,
                                  int64_t p_maxsplit) const {
    PackedArray<String> pieces;
    auto add = [&pieces](const String &p_piece) {
        if (!pieces.push_back(p_piece)) {
            throw std::bad_alloc();
        }
    };
    const int64_t len = length();
    // Empty text gives one empty piece or none, depending on p_allow_empty, and never enters the
    // loop.
    if (len == 0) {
        if (p_allow_empty) {
            add(String());
        }
        return pieces;
    }
    const int64_t delimiter_length = p_delimiter.length();
    int64_t from = 0;
    while (true) {
        // find() returns -1 for an empty delimiter, so that case is handled here: each code point
        // becomes a piece.
        int64_t end = delimiter_length == 0 ? from + 1 : find(p_delimiter, from);
        if (end < 0) {
            end = len;
        }
        if (p_allow_empty || end > from) {
            // p_maxsplit limits the cuts, so there can be one piece more than that: "a,b,c" with a
            // limit of 1 gives "a" and "b,c". Zero or less means no limit. Empty pieces that were
            // skipped do not count towards it.
            if (p_maxsplit > 0 && pieces.size() == p_maxsplit) {
                add(substr(from, len - from));  // the rest, unsplit
                break;
            }
            add(substr(from, end - from));
        }
        if (end == len) {
            break;
        }
        // When a delimiter ends the text, from becomes len, and the next pass finds nothing and
        // ends after handling one last empty piece.
        from = end + delimiter_length;
    }
    return pieces;
}

String String::strip_edges(bool p_left, bool p_right) const {
    const char32_t *chars = ptr();
    int64_t begin = 0;
    int64_t end = length();
    if (p_left) {
        // Everything up to code point 32 counts as blank, so control characters go as well as
        // spaces; wider Unicode spaces stay.
        while (begin < end && chars[begin] <= 32) {
            ++begin;
        }
    }
    if (p_right) {
        // Stops at begin, so an all-blank text gives a length of zero and not a negative one.
        while (end > begin && chars[end - 1] <= 32) {
            --end;
        }
    }
    return substr(begin, end - begin);
}

String String::to_upper() const {
    String result = *this;
    // ptrw() gives result its own copy of the shared block, so this string keeps its text. Each
    // code point maps to exactly one other, so the length never changes.
    char32_t *chars = result.ptrw();
    if (chars == nullptr && !is_empty()) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < length(); ++i) {
        chars[i] = to_upper_char(chars[i]);
    }
    return result;
}

String String::to_lower() const {
    String result = *this;
    // Detaches from the shared block in the same way as to_upper, before any code point is
    // changed.
    char32_t *chars = result.ptrw();
    if (chars == nullptr && !is_empty()) {
        throw std::bad_alloc();
    }
    for (int64_t i = 0; i < length(); ++i) {
        chars[i] = to_lower_char(chars[i]);
    }
    return result;
}

bool String::is_valid_int() const noexcept {
    const int64_t len = length();
    if (len == 0) {
        return false;
    }
    const char32_t *chars = ptr();
    int64_t from = 0;
    // A sign is skipped only when something follows it, so "+" or "-" alone is tested as a digit
    // and rejected. The value range is not checked: a valid text may still be too large for
    // to_int, which then clamps it.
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

// Reads digits up to the first '.' and skips any other character, so "12ab3.9" gives 123. Text
// without digits gives 0, and values that do not fit stop at the nearest int64_t limit.
int64_t String::to_int() const noexcept {
    const char32_t *chars = ptr();
    const int64_t len = length();
    const uint64_t positive_limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool negative = false;
    for (int64_t i = 0; i < len && chars[i] != U'.'; ++i) {
        const char32_t c = chars[i];
        if (is_digit(c)) {
            const uint64_t digit = static_cast<uint64_t>(c - U'0');
            // The negative range reaches one further than the positive one, so the limit depends
            // on the sign.
            const uint64_t limit = negative ? positive_limit + 1 : positive_limit;
            // Tests before multiplying, as magnitude * 10 + digit could wrap. With the positive
            // limit 9223372036854775807 and digit 8, magnitude 922337203685477580 exceeds the
            // quotient 922337203685477579 and the result is clamped.
            if (magnitude > (limit - digit) / 10) {
                return negative ? std::numeric_limits<int64_t>::min()
                                : std::numeric_limits<int64_t>::max();
            }
            // Minus signs count only while magnitude is still 0, and each one flips the sign:
            // "--5" gives 5, while in "1-2" the sign is skipped and the result is 12.
            magnitude = magnitude * 10 + digit;
        } else if (c == U'-' && magnitude == 0) {
            negative = !negative;
        }
    }
    if (!negative) {
        return static_cast<int64_t>(magnitude);
    }
    // Negating 2^63 as an int64_t is not possible, so the minimum is returned directly.
    if (magnitude == positive_limit + 1) {
        return std::numeric_limits<int64_t>::min();
    }
    return -static_cast<int64_t>(magnitude);
}

double String::to_float() const noexcept {
    // Leading and trailing code points <= 32 are skipped; the rest is read as far as it is a
    // number (plain ASCII: anything else ends it).
    const char32_t *chars = ptr();
    int64_t begin = 0;
    const int64_t len = length();
    while (begin < len && chars[begin] <= 32) {
        ++begin;
    }
    char buffer[400];
    int64_t n = 0;
    // Stops one short of the buffer size to leave room for the terminator, so at most 399
    // characters are read. Text with no number at the start gives 0.
    while (begin + n < len && n + 1 < static_cast<int64_t>(sizeof(buffer)) &&
           chars[begin + n] < 128 && chars[begin + n] > 32) {
        buffer[n] = static_cast<char>(chars[begin + n]);
        ++n;
    }
    buffer[n] = 0;
    return std::strtod(buffer, nullptr);
}

bool String::begins_with(const String &p_text) const noexcept {
    const int64_t n = p_text.length();
    // The length test must come first, or std::equal could read past the end of this string. Empty
    // text is a prefix of every string.
    return n <= length() && std::equal(p_text.ptr(), p_text.ptr() + n, ptr());
}

bool String::ends_with(const String &p_text) const noexcept {
    const int64_t n = p_text.length();
    return n <= length() && std::equal(p_text.ptr(), p_text.ptr() + n, ptr() + (length() - n));
}

int64_t String::find(const String &p_what, int64_t p_from) const noexcept {
    const int64_t len = length();
    const int64_t what_length = p_what.length();
    // Empty search text is never found, which also makes reading what[0] below valid.
    if (p_from < 0 || what_length == 0 || what_length > len) {
        return -1;
    }
    const char32_t *chars = ptr();
    const char32_t *what = p_what.ptr();
    for (int64_t i = p_from; i + what_length <= len; ++i) {
        // The first code point is compared alone as a cheap filter before the rest is.
        if (chars[i] == what[0] && std::equal(what + 1, what + what_length, chars + i + 1)) {
            return i;
        }
    }
    return -1;
}

String String::replace(const String &p_what, const String &p_with) const {
    // find() never matches empty text, so there is nothing to replace.
    if (p_what.is_empty()) {
        return *this;
    }
    std::u32string out;
    int64_t from = 0;
    while (true) {
        const int64_t at = find(p_what, from);
        if (at < 0) {
            break;
        }
        out.append(ptr() + from, ptr() + at);
        out.append(p_with.ptr(), static_cast<size_t>(p_with.length()));
        // Continues after the match in the original text, so inserted text is never searched and
        // matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
        from = at + p_what.length();
    }
    // A match always moves from past 0, so 0 here means none was found and the shared copy is
    // returned.
    if (from == 0) {
        return *this;
    }
    out.append(ptr() + from, ptr() + length());
    return make(out);
}

// This string is the separator and goes between parts only, so one part comes back unchanged and
// no parts give an empty String.
String String::join(const PackedArray<String> &p_parts) const {
    std::u32string out;
    for (int64_t i = 0; i < p_parts.size(); ++i) {
        if (i > 0) {
            out.append(ptr(), static_cast<size_t>(length()));
        }
        out.append(p_parts[i].ptr(), static_cast<size_t>(p_parts[i].length()));
    }
    return make(out);
}

String String::repeat(int64_t p_count) const {
    if (p_count <= 0 || is_empty()) {
        return String();
    }
    // Division shows whether length() * p_count would overflow without computing it; the empty
    // string was returned above, so the divisor is not zero.
    if (p_count > INT64_MAX / length()) {
        throw std::bad_alloc();
    }
    String result;
    // Allocates the full length once and writes the terminator, so the loop only has to fill in
    // the copies.
    if (!result.set_length(length() * p_count)) {
        throw std::bad_alloc();
    }
    char32_t *out = result.ptrw();
    for (int64_t i = 0; i < p_count; ++i) {
        std::copy(ptr(), ptr() + length(), out + i * length());
    }
    return result;
}

String String::c_escape() const {
    std::u32string out;
    out.reserve(static_cast<size_t>(length()));
    for (int64_t i = 0; i < length(); ++i) {
        // Every code point is looked at once and the output is not scanned again, so the
        // backslashes added here are not escaped a second time.
        const char32_t c = ptr()[i];
        const char32_t *escape = nullptr;
        switch (c) {
            case U'\\':
                escape = U"\\\\";
                break;
            case U'\a':
                escape = U"\\a";
                break;
            case U'\b':
                escape = U"\\b";
                break;
            case U'\f':
                escape = U"\\f";
                break;
            case U'\n':
                escape = U"\\n";
                break;
            case U'\r':
                escape = U"\\r";
                break;
            case U'\t':
                escape = U"\\t";
                break;
            case U'\v':
                escape = U"\\v";
                break;
            case U'\'':
                escape = U"\\'";
                break;
            case U'"':
                escape = U"\\\"";
                break;
            default:
                break;
        }
        if (escape != nullptr) {
            out.append(escape);
        } else {
            out.push_back(c);
        }
    }
    return make(out);
}

// Only puts a double quote at each end; quotes inside the text are left as they are, so c_escape()
// has to be applied first where that matters.
String String::quote() const {
    return U"\"" + *this + String::chr(U'"');
}

// ---- numbers ----

String String::num_int64(int64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    const bool negative = p_number < 0;
    // Magnitude in unsigned arithmetic, so INT64_MIN needs no special case.
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(p_number) : static_cast<uint64_t>(p_number);
    return digits_of(magnitude, negative, p_base, p_capitalize_hex);
}

String String::num_uint64(uint64_t p_number, int64_t p_base, bool p_capitalize_hex) {
    return digits_of(p_number, false, p_base, p_capitalize_hex);
}

String String::num(double p_number, int64_t p_decimals) {
    if (std::isnan(p_number)) {
        return from_latin1("nan");
    }
    if (std::isinf(p_number)) {
        return from_latin1(p_number < 0 ? "-inf" : "inf");
    }
    int decimals;
    if (p_decimals < 0) {
        // 14 significant digits, no exponent.
        const double magnitude = std::fabs(p_number);
        const int integer_digits =
            magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
        // Digits before the point use up part of the 14: 123.5 has three, so it is printed with 11
        // decimals. Values below 1 count as having one, which gives 13 decimals.
        decimals = integer_digits >= 14 ? 0 : 14 - integer_digits;
    } else {
        decimals = p_decimals > 32 ? 32 : static_cast<int>(p_decimals);
    }
    // The largest double has 309 digits before the point; with a sign, the separator and at most
    // 32 decimals that makes 343 characters.
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.*f", decimals, p_number);
    // Zeros are trimmed only when there is a separator, or "100" would shrink to "1". The buffer
    // still has the locale's separator here, so both forms are tested: "2.0000000000000" loses its
    // zeros and then the point, giving "2".
    if (p_decimals < 0 && std::strpbrk(buffer, ".,") != nullptr) {
        size_t end = std::strlen(buffer);
        while (end > 0 && buffer[end - 1] == '0') {
            buffer[--end] = 0;
        }
        if (end > 0 && (buffer[end - 1] == '.' || buffer[end - 1] == ',')) {
            buffer[--end] = 0;
        }
    }
    return from_printf(buffer);
}

String String::num_scientific(double p_number) {
    if (std::isnan(p_number)) {
        return from_latin1("nan");
    }
    if (std::isinf(p_number)) {
        return from_latin1(p_number < 0 ? "-inf" : "inf");
    }
    // Fifteen significant digits, as the engine writes a float.
    char buffer[64];
    // The g format drops trailing zeros and switches to an exponent for large or small values: 0.5
    // gives "0.5" and 1e20 gives "1e+20". Fifteen digits do not tell all doubles apart, so reading
    // the text back may give a neighbouring value.
    std::snprintf(buffer, sizeof(buffer), "%.15g", p_number);
    for (char *c = buffer; *c != 0; ++c) {
        if (*c == ',') {
            *c = '.';
        }
    }
    return from_latin1(buffer);
}

namespace {
// Adds ".0" so that a whole number still reads as a float: "3" becomes "3.0". Text with a point or
// an exponent already does and is left alone.
String with_trailing(String p_text, bool p_trailing) {
    if (p_trailing && !p_text.contains(String::chr(U'.')) && !p_text.contains(String::chr(U'e')) &&
        !p_text.contains(String::chr(U'n'))) {  // not inf / nan
        p_text += U'.';
        p_text += U'0';
    }
    return p_text;
}
}  // namespace

String String::num_real(double p_number, bool p_trailing) {
    return with_trailing(num_scientific(p_number), p_trailing);
}

String String::num_real(float p_number, bool p_trailing) {
    // Infinities and NaN leave early: a NaN never equals itself, so the comparison in the loop
    // below could not succeed.
    if (!std::isfinite(p_number)) {
        return num_scientific(static_cast<double>(p_number));
    }
    // The shortest text that reads back as the same float.
    char buffer[64];
    // Nine significant digits are enough to tell any two floats apart, so the loop needs no more.
    // For 1.5 one digit gives "2", which does not read back as 1.5, and two digits give "1.5".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(p_number));
        for (char *c = buffer; *c != 0; ++c) {
            if (*c == ',') {
                *c = '.';
            }
        }
        if (std::strtof(buffer, nullptr) == p_number) {
            break;
        }
    }
    return with_trailing(from_latin1(buffer), p_trailing);
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
