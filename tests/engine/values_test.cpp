// The engine's own value types: layout, encodings, copy-on-write versus shared containers, the
// text algorithms, Variant text/equality/conversions, and the public Value.
//
// Built twice: against the whole host, and on its own with stand-ins for the object side and the
// error capture (ORVANE_VALUES_TEST_STUBS), where the object and error-line checks run too.
#include "values/variant.hpp"

#ifdef ORVANE_VALUES_TEST_STUBS
#include "values_test_stubs.hpp"
#endif

#include <orvane_engine/value.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace orvane::engine::values;
using orvane::engine::Value;

namespace {

// No length is passed, so the text ends at its first NUL. Tests that need an embedded NUL call
// from_utf32 or parse_utf8 with a count instead.
String u8(const char *p_text) {
    return String::from_utf8(p_text);
}

// Turns each piece back into UTF-8 in a std::string, so a whole result can be compared with a
// plain vector and printed by gtest when it differs.
std::vector<std::string> pieces_of(const PackedStringArray &p_array) {
    std::vector<std::string> pieces;
    for (const String &piece : p_array) {
        pieces.push_back(piece.utf8());
    }
    return pieces;
}

// The sizes are written as literal numbers, not derived from members, so a change to any of these
// layouts fails here. Value has the same 24 bytes as Variant.
TEST(ValuesLayout, SizesAreTheEngines) {
    EXPECT_EQ(sizeof(String), 8u);
    EXPECT_EQ(sizeof(StringName), 8u);
    EXPECT_EQ(sizeof(NodePath), 8u);
    EXPECT_EQ(sizeof(Variant), 24u);
    EXPECT_EQ(sizeof(Array), 8u);
    EXPECT_EQ(sizeof(Dictionary), 8u);
    EXPECT_EQ(sizeof(PackedByteArray), 16u);
    EXPECT_EQ(sizeof(PackedColorArray), 16u);
    EXPECT_EQ(sizeof(Value), 24u);
    // The plain value sizes a typed call slot uses.
    EXPECT_EQ(Variant::type_size(GDEXTENSION_VARIANT_TYPE_BOOL), 1u);
    EXPECT_EQ(Variant::type_size(GDEXTENSION_VARIANT_TYPE_INT), 8u);
    EXPECT_EQ(Variant::type_size(GDEXTENSION_VARIANT_TYPE_OBJECT), 8u);
    // 64 bytes is the largest size checked here, and it is also the size of the raw slot that the
    // conversion test below writes into.
    EXPECT_EQ(Variant::type_size(GDEXTENSION_VARIANT_TYPE_PROJECTION), 64u);
    // Nil carries no plain value, so it needs no storage in a call slot.
    EXPECT_EQ(Variant::type_size(GDEXTENSION_VARIANT_TYPE_NIL), 0u);
}

// Invalid input still yields a text: parse_utf8 reports the problem through its result and leaves
// the decoded text, with replacements, in the String. Both are checked for each row.
TEST(StringEncoding, Utf8DecodesAndReplacesInvalidSequences) {
    struct Case {
        std::string bytes;
        std::u32string text;
        bool valid;
    };
    // How many U+FFFD a bad sequence gives depends on how far it was well formed. In E2 82 'x' the
    // first two bytes are a correct start of a three-byte sequence, so together they become one
    // replacement and 'x' is kept. In E0 80 AF the byte 80 may not follow E0, so no prefix longer
    // than one byte is correct and each byte is replaced on its own, giving three.
    const Case cases[] = {
        {"SET", U"SET", true},
        {"\xc3\xa9", U"é", true},
        {"\xe2\x82\xac", U"€", true},
        {"\xf0\x9f\x98\x80", U"\U0001F600", true},
        {"\xf4\x8f\xbf\xbf", U"\U0010FFFF", true},
        {std::string("A\0B", 3), std::u32string(U"A\0B", 3), true},  // explicit length keeps NUL
        {"a\x80z", U"a\uFFFDz", false},                              // lone continuation byte
        {"\xc3", U"\uFFFD", false},                                  // truncated at the end
        {"\xe2\x82x", U"\uFFFDx", false},  // truncated sequence: one replacement
        {"\xc0\xaf", U"\uFFFD\uFFFD", false},
        {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD", false},
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD", false},            // encoded surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
        {"\xff\xfe", U"\uFFFD\uFFFD", false},
    };
    for (const Case &c : cases) {
        String parsed;
        // The length is passed explicitly because one row holds a NUL in the middle; a scan for
        // the terminator would cut it to "A".
        const String::Decode result =
            parsed.parse_utf8(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        // The rows fix just whether the result is ok; which other enumerator comes back is not
        // checked here.
        EXPECT_EQ(result == String::Decode::ok, c.valid) << c.bytes;
        EXPECT_EQ(parsed.utf32(), c.text) << c.bytes;
        // Replaced bytes are lost, so only valid rows can return to their input: a decoded FF
        // would come back as EF BF BD.
        if (c.valid) {
            EXPECT_EQ(parsed.utf8(), c.bytes);  // and back
        }
    }
    // Without a length the text ends at the first NUL.
    EXPECT_EQ(String::from_utf8("A\0B", -1).length(), 1);
    // A null pointer without a length is accepted and gives the empty text.
    EXPECT_TRUE(String::from_utf8(nullptr, -1).is_empty());
}

TEST(StringEncoding, Latin1Utf16Utf32AndWideRoundTrips) {
    const std::u32string text = U"caf\u00e9 \u20ac \U0001F600";
    const String s = String::from_utf32(text);
    // length() counts code points: four in "café", a space, the euro sign, a space and the emoji
    // make 8.
    EXPECT_EQ(s.length(), 8);
    // No length is passed, so the decoder relies on the terminator behind c_str(). The temporary
    // string lives until the end of the full expression, long enough for the call and the
    // comparison.
    EXPECT_EQ(String::from_utf16(s.utf16().c_str()), s);
    EXPECT_EQ(s.utf16().size(), 9u);  // a surrogate pair for the emoji
    EXPECT_EQ(String::from_wide(s.wide().c_str()), s);
    EXPECT_EQ(String::from_utf32(s.utf32()), s);

    const String latin = String::from_latin1("caf\xe9");
    EXPECT_EQ(latin, u8("café"));
    // Here é is the single byte E9, while in UTF-8 it takes the two bytes C3 A9.
    EXPECT_EQ(latin.latin1(), "caf\xe9");
    EXPECT_TRUE(latin.equals_latin1("caf\xe9"));

    // UTF-16: a lone surrogate becomes U+FFFD; a byte-order mark picks the order and goes.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    String decoded;
    EXPECT_EQ(decoded.parse_utf16(lone), String::Decode::replaced);
    EXPECT_EQ(decoded.utf32(), U"a\uFFFDb");
    // FFFE is the mark U+FEFF with its bytes swapped, so each following unit is swapped too: 4100
    // becomes 0041, which is 'A'. The mark itself does not appear in the text.
    const char16_t swapped[] = {0xFFFE, 0x4100, 0};  // big-endian "A" behind its mark
    EXPECT_EQ(String::from_utf16(swapped).utf32(), U"A");
    // Code points UTF-8 and UTF-16 cannot carry are written as U+FFFD.
    const char32_t unencodable[] = {0xD800, 0x110000};
    // The count 2 is required because the array has no terminator.
    EXPECT_EQ(String::from_utf32(unencodable, 2).utf8(), "\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(String::from_utf32(unencodable, 2).utf16(), u"\uFFFD\uFFFD");
}

// UTF-16 decoding of char16_t units, shared with wide texts where wchar_t is UTF-16 (Windows):
// surrogate pairs at the ends of their ranges, and every way a surrogate can stand alone.
TEST(StringEncoding, Utf16SurrogatesInUtf16AndWideTexts) {
    // The field named what labels a failing row, because lone surrogates have no readable printed
    // form.
    struct Case {
        const char *what;
        std::u16string units;
        std::u32string expected;
        bool replaced;
    };
    // A pair decodes as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00). For D83D DE00 that is
    // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. With two highs and a low, the first high stands
    // alone and becomes U+FFFD, and the second still pairs with the low. A U+FFFD already in the
    // input is an ordinary character and does not count as replaced. Some literals are split
    // before 'a' or 'b', since those letters would otherwise be read as further digits of the \x
    // escape.
    const Case cases[] = {
        {"first pair", u"\xD800\xDC00", U"\U00010000", false},
        {"last pair", u"\xDBFF\xDFFF", U"\U0010FFFF", false},
        {"pair between letters",
         u"a\xD83D\xDE00"
         u"b",
         U"a\U0001F600b", false},
        {"two pairs", u"\xD83D\xDE00\xD83D\xDE01", U"\U0001F600\U0001F601", false},
        {"high before a letter",
         u"\xD800"
         u"a",
         U"\uFFFDa", true},
        {"high at the end", u"a\xD83D", U"a\uFFFD", true},
        {"low alone", u"\xDC00", U"\uFFFD", true},
        {"low before high", u"\xDC00\xD800", U"\uFFFD\uFFFD", true},
        {"two highs and a low", u"\xD800\xD800\xDC00", U"\uFFFD\U00010000", true},
        {"BMP edges", u"\uD7FF\uE000\uFFFD", U"\uD7FF\uE000\uFFFD", false},
    };
    for (const Case &c : cases) {
        String parsed;
        EXPECT_EQ(parsed.parse_utf16(c.units.data(), static_cast<int64_t>(c.units.size())),
                  c.replaced ? String::Decode::replaced : String::Decode::ok)
            << c.what;
        EXPECT_EQ(parsed.utf32(), c.expected) << c.what;
        // A replaced surrogate cannot be recovered, so the way back is checked just for rows that
        // decoded without replacement.
        if (!c.replaced) {
            EXPECT_EQ(parsed.utf16(), c.units) << c.what;  // and back
        }
        // Where wchar_t is wider, each unit would be read as a whole code point, and the pairs in
        // the table would not combine as expected.
        if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
            const std::wstring wide(c.units.begin(), c.units.end());
            String from_wide;
            EXPECT_EQ(from_wide.parse_wide(wide.data(), static_cast<int64_t>(wide.size())),
                      c.replaced ? String::Decode::replaced : String::Decode::ok)
                << c.what;
            EXPECT_EQ(from_wide.utf32(), c.expected) << c.what;
            if (!c.replaced) {
                EXPECT_EQ(from_wide.wide(), wide) << c.what;
            }
        }
    }
}

// Wide texts are the system's: a code point beyond the BMP is one wchar_t where wchar_t is UTF-32
// (Linux), a surrogate pair where it is UTF-16 (Windows); both hold one code point.
TEST(StringEncoding, WideTextsAreTheSystemsEncoding) {
    const wchar_t *const text = L"a\U0001F600\u00E9";
    const String s = String::from_wide(text);
    EXPECT_EQ(s.utf32(), U"a\U0001F600\u00E9");
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.wide(), std::wstring(text));
    // With 16-bit units the text takes four: 'a', a high and a low surrogate, and é. With 32-bit
    // units it takes three.
    EXPECT_EQ(s.wide().size(), sizeof(wchar_t) == 2 ? 4u : 3u);
    // A unit that is a surrogate on its own: U+FFFD in UTF-16, kept as it is in UTF-32.
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    String decoded;
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        EXPECT_EQ(decoded.parse_wide(lone), String::Decode::replaced);
        EXPECT_EQ(decoded.utf32(), U"a\uFFFDb");
    } else {
        // Result ok therefore does not promise that a text can be encoded: this String holds D800,
        // which utf8() and utf16() write as U+FFFD.
        EXPECT_EQ(decoded.parse_wide(lone), String::Decode::ok);
        EXPECT_EQ(decoded.utf32(), std::u32string({U'a', char32_t(0xD800), U'b'}));
    }
}

// Copying a String shares its block, and a write through either holder must first give that holder
// a block of its own. The cases cover the ways to write: through ptrw(), by append() and by
// resize().
TEST(StringStorage, CopiesShareUntilOneIsWritten) {
    String original = u8("abc");
    String copy = original;
    // Sharing is confirmed before the write, so the later EXPECT_FALSE shows that it was the write
    // that separated the two.
    EXPECT_TRUE(copy.shares_storage_with(original));
    // The separation has to happen inside ptrw(), before it returns: the assignment goes through a
    // raw pointer and the String cannot see it.
    copy.ptrw()[0] = U'x';
    EXPECT_EQ(original, u8("abc"));
    EXPECT_EQ(copy, u8("xbc"));
    EXPECT_FALSE(copy.shares_storage_with(original));

    String grown = original;
    ASSERT_TRUE(grown.append(u8("def")));
    EXPECT_EQ(original, u8("abc"));
    EXPECT_EQ(grown, u8("abcdef"));
    String self = u8("ab");
    // Source and destination are the same object here, so append must still read the old
    // characters correctly while the block grows.
    ASSERT_TRUE(self.append(self));
    EXPECT_EQ(self, u8("abab"));

    // resize() counts the NUL, as string_resize does; ptr() is never null.
    String sized;
    // Viewed as bytes, a zero char32_t starts with a zero byte, so an empty String reads as an
    // empty C string. This holds because ptr() points at a terminator even when nothing was
    // stored.
    EXPECT_STREQ(reinterpret_cast<const char *>(sized.ptr()), "");
    // Three elements make room for two characters and the terminator. The caller then writes all
    // three, including the final 0.
    ASSERT_TRUE(sized.resize(3));
    sized.ptrw()[0] = U'h';
    sized.ptrw()[1] = U'i';
    sized.ptrw()[2] = 0;
    EXPECT_EQ(sized, u8("hi"));
    // Index 2 is the terminator's own position, just past the last character.
    EXPECT_EQ(sized[2], U'\0');
    EXPECT_EQ(sized[3], U'\0');  // outside: 0
    // A negative size is refused through the return value.
    EXPECT_FALSE(sized.resize(-1));
}

// Simple mapping turns one code point into exactly one other, so the number of characters never
// changes and neighbours are ignored.
TEST(StringCase, UpperAndLowerFollowUnicodeSimpleMapping) {
    struct Case {
        const char *text, *upper, *lower;
    };
    // ß stays as it is because its uppercase would need two letters. The last Σ in ΣΑΣ becomes σ
    // and not the word-final ς, since position in the word plays no part. The letter 𐐨 lies beyond
    // U+FFFF, so the mapping must work on whole code points. İ becomes a plain i, without a
    // separate combining dot.
    const Case cases[] = {
        {"set 10 /1", "SET 10 /1", "set 10 /1"},
        {"é à ñ ø", "É À Ñ Ø", "é à ñ ø"},
        {"ı", "I", "ı"},  // dotless i
        {"ſ", "S", "ſ"},  // long s
        {"ß", "ß", "ß"},  // no one-to-one uppercase
        {"ÿ", "Ÿ", "ÿ"},
        {"straße ΣΑΣ", "STRAßE ΣΑΣ", "straße σασ"},
        {"жук 𐐨", "ЖУК 𐐀", "жук 𐐨"},
        {"İ", "İ", "i"},
    };
    for (const Case &c : cases) {
        const String text = u8(c.text);
        EXPECT_EQ(text.to_upper().utf8(), c.upper) << c.text;
        EXPECT_EQ(text.to_lower().utf8(), c.lower) << c.text;
        EXPECT_EQ(text.utf8(), c.text) << "the original is untouched";
    }
}

TEST(StringAlgorithms, Split) {
    struct Case {
        const char *text, *delimiter;
        bool allow_empty;
        int64_t maxsplit;
        std::vector<std::string> pieces;
    };
    // A maxsplit of 0 means no limit. With 2, "a,b,c,d" is cut twice and the rest stays whole as
    // "c,d". With allow_empty an empty text gives one empty piece, and without it none at all.
    // Only the given delimiter cuts, so the tab in "/2\t/3" survives a split by space. An empty
    // delimiter cuts between all characters.
    const Case cases[] = {
        {"a\nb\nc", "\n", true, 0, {"a", "b", "c"}},
        {"a\n\nb\n", "\n", true, 0, {"a", "", "b", ""}},
        {"\n", "\n", true, 0, {"", ""}},
        {"", "\n", true, 0, {""}},
        {"", " ", false, 0, {}},
        {"  ADD  /1 /2\t/3 ", " ", false, 0, {"ADD", "/1", "/2\t/3"}},
        {"a,b,c,d", ",", true, 2, {"a", "b", "c,d"}},
        {"a::b::", "::", true, 0, {"a", "b", ""}},
        {"abc", "", true, 0, {"a", "b", "c"}},
        {"abc", "x", false, 0, {"abc"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pieces_of(u8(c.text).split(u8(c.delimiter), c.allow_empty, c.maxsplit)), c.pieces)
            << '"' << c.text << "\" split by \"" << c.delimiter << '"';
    }
}

TEST(StringAlgorithms, StripEdgesSubstrFindAndAffixes) {
    // The length 17 is explicit because the text ends in a NUL that belongs to it. Edge characters
    // up to code 32 are stripped: seven in front of 'A' and three behind U+007F, which leaves 17 -
    // 7 - 3 = 7. U+007F is above 32, so it stays and protects the space before it.
    const String text = String::from_utf32(U"\x01\t\r\n \x1f A \t B\x20\x7f\r\n\x00", 17);
    EXPECT_EQ(text.strip_edges(), String::from_utf32(U"A \t B\x20\x7f", 7));
    // The first flag is for the left edge and the second for the right. Left alone removes 7 of 17
    // and leaves 10; right alone removes 3 and leaves 14.
    EXPECT_EQ(text.strip_edges(true, false), String::from_utf32(U"A \t B\x20\x7f\r\n\x00", 10));
    EXPECT_EQ(text.strip_edges(false, true),
              String::from_utf32(U"\x01\t\r\n \x1f A \t B\x20\x7f", 14));
    EXPECT_EQ(u8("\u00a0x\u00a0").strip_edges(), u8("\u00a0x\u00a0"));  // U+00A0 is above 32
    EXPECT_TRUE(u8(" \t\r\n").strip_edges().is_empty());

    EXPECT_EQ(u8("abcdef").substr(2, 3), u8("cde"));
    // Without a length, substr runs to the end of the text.
    EXPECT_EQ(u8("abcdef").substr(4), u8("ef"));
    // A start beyond the end gives an empty text, not a failure.
    EXPECT_EQ(u8("abcdef").substr(9), String());
    EXPECT_EQ(u8("abcabc").find(u8("ca")), 2);
    // The match at 2 lies before the start index 3, and no other "ca" follows, so the result is
    // -1.
    EXPECT_EQ(u8("abcabc").find(u8("ca"), 3), -1);
    // An empty search text is never found, not even at index 0.
    EXPECT_EQ(u8("abc").find(String()), -1);
    EXPECT_TRUE(u8("/3").begins_with(u8("/")));
    EXPECT_FALSE(u8("").begins_with(u8("/")));
    EXPECT_TRUE(u8("abc").ends_with(u8("bc")));
    // The text that join is called on is the separator, and the argument holds the pieces.
    EXPECT_EQ(u8(", ").join(PackedStringArray{u8("a"), u8("b")}), u8("a, b"));
    EXPECT_EQ(u8("ab").repeat(3), u8("ababab"));
    EXPECT_EQ(u8("a-b-c").replace(u8("-"), u8("+")), u8("a+b+c"));
    EXPECT_EQ(u8("a\"b\\\n").c_escape(), u8("a\\\"b\\\\\\n"));
    // Order is decided by the first differing character, not by length: "ab" comes before "b"
    // although it is longer.
    EXPECT_TRUE(u8("a") < u8("b") && u8("ab") < u8("b") && !(u8("b") < u8("b")));
    EXPECT_NE(u8("abc").hash(), u8("abd").hash());
}

// The two functions are independent: to_int gives a number even for text that is_valid_int
// rejects, so a caller that needs to tell "0" from nonsense must ask is_valid_int first.
TEST(StringNumbers, IsValidIntAndToInt) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
    struct Case {
        const char *text;
        bool valid;
        int64_t value;
    };
    // to_int gathers digits and skips other characters, so "1a2" gives 12, "1e3" gives 13 and
    // "0x10" gives 10; a dot ends the number, so "3.9" gives 3. Overflow clamps and does not wrap:
    // 18446744073709551617 is 2^64 + 1 and would wrap to 1, but MAX is expected. A text such as
    // "9223372036854775808" is still a valid integer, even though its value is clamped.
    const Case cases[] = {
        {"3", true, 3},
        {"+3", true, 3},
        {"-3", true, -3},
        {"007", true, 7},
        {"9223372036854775807", true, MAX},
        {"-9223372036854775808", true, MIN},
        {"9223372036854775808", true, MAX},  // clamped
        {"-9223372036854775809", true, MIN},
        {"18446744073709551617", true, MAX},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-3", false, -3},
        {"--5", false, 5},  // each leading '-' flips the sign
        {"1-2", false, 12},
        {"1a2", false, 12},
        {"  42 ", false, 42},
        {"3.9", false, 3},
        {"0x10", false, 10},
        {"1e3", false, 13},
        {"١", false, 0},  // Arabic-Indic digit one: not an ASCII digit
    };
    for (const Case &c : cases) {
        const String text = u8(c.text);
        EXPECT_EQ(text.is_valid_int(), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(text.to_int(), c.value) << '"' << c.text << '"';
    }
    // Unlike is_valid_int, which rejects surrounding spaces, to_float reads past them.
    EXPECT_DOUBLE_EQ(u8(" 2.5 ").to_float(), 2.5);
}

TEST(StringNumbers, NumInt64AndFloatText) {
    struct Case {
        int64_t number, base;
        bool capitalize;
        const char *text;
    };
    // Negative numbers are written as a sign and a magnitude in any base, so -255 is "-ff" and not
    // a two's-complement pattern. The minimum needs care, because its magnitude does not fit in
    // int64_t. Base 36 uses digits up to z for 35; the bases 1 and 37 give an empty text.
    const Case cases[] = {
        {0, 10, false, "0"},
        {-42, 10, false, "-42"},
        {std::numeric_limits<int64_t>::max(), 10, false, "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), 10, false, "-9223372036854775808"},
        {255, 16, false, "ff"},
        {255, 16, true, "FF"},
        {-255, 16, false, "-ff"},
        {35, 36, false, "z"},
        {5, 1, false, ""},  // no such base
        {5, 37, false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(String::num_int64(c.number, c.base, c.capitalize).utf8(), c.text);
    }
    EXPECT_EQ(String::num_uint64(std::numeric_limits<uint64_t>::max()).utf8(),
              "18446744073709551615");
    EXPECT_EQ(String::num(3.25).utf8(), "3.25");
    // num drops the fraction of a whole number, while num_real below keeps ".0", so the text still
    // shows that the value is a real number.
    EXPECT_EQ(String::num(2.0).utf8(), "2");
    EXPECT_EQ(String::num(1.23456, 2).utf8(), "1.23");
    EXPECT_EQ(String::num_real(2.0).utf8(), "2.0");
    // The argument is a float. Widened to double it would be 0.10000000149011612, so the digits
    // must be chosen for float precision to give "0.1".
    EXPECT_EQ(String::num_real(0.1f).utf8(), "0.1");
}

// On a format error the returned text is the message itself, so the error flag is what tells a
// caller whether it holds a result or a message.
TEST(StringFormat, PercentOperatorFollowsTheEnginesRules) {
    struct Case {
        const char *format;
        Array values;
        const char *text;
        bool error;
    };
    // Width counts the sign: "%05d" with -4 puts the zeros behind the minus and gives "-0004",
    // five characters. For "%*d" the first value, 4, is the width and the second, 7, is the
    // number. "%c" takes a code point, 72 for 'H', or a text. "%d" cuts 3.9 to 3, and "%f" without
    // a precision writes six decimals. Too few and too many values are both errors.
    const Case cases[] = {
        {"Type: %d", Array{int64_t(4)}, "Type: 4", false},
        {"%s and %s", Array{u8("a"), 2}, "a and 2", false},
        {"%d%%", Array{50}, "50%", false},
        {"%i|%5d|%-5d|%05d|%+d", Array{1, 2, 3, -4, 5}, "1|    2|3    |-0004|+5", false},
        {"%x %X %o", Array{255, 255, 8}, "ff FF 10", false},
        {"%d", Array{std::numeric_limits<int64_t>::min()}, "-9223372036854775808", false},
        {"%d", Array{3.9}, "3", false},
        {"%.2f|%f|%6.1f", Array{3.14159, 2, -0.5}, "3.14|2.000000|  -0.5", false},
        {"%c%c", Array{72, u8("i")}, "Hi", false},
        {"%*d", Array{4, 7}, "   7", false},
        {"%s", Array{Array{1, 2}}, "[1, 2]", false},
        {"%d %d", Array{1}, "not enough arguments for format string", true},
        {"%d", Array{1, 2}, "not all arguments converted during string formatting", true},
        {"%d", Array{u8("x")}, "a number is required", true},
        {"%q", Array{1}, "unsupported format character", true},
        {"50%", Array(), "incomplete format", true},
    };
    for (const Case &c : cases) {
        // The flag starts as false, so the error rows pass only if sprintf sets it.
        bool error = false;
        EXPECT_EQ(u8(c.format).sprintf(c.values, &error).utf8(), c.text) << c.format;
        EXPECT_EQ(error, c.error) << c.format;
    }
    // String % value through the operator evaluator: an Array gives its elements.
    Variant result;
    bool valid = false;
    Variant::evaluate(GDEXTENSION_VARIANT_OP_MODULE, Variant(u8("%s|%s")),
                      Variant(Array{1, u8("a")}), result, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(result.stringify().utf8(), "1|a");
    // A right operand that is not an Array is the single value for the format.
    Variant::evaluate(GDEXTENSION_VARIANT_OP_MODULE, Variant(u8("<%s>")), Variant(true), result,
                      valid);
    EXPECT_EQ(result.stringify().utf8(), "<true>");
    // The evaluator reports a failed format through valid, as it does for an operator that cannot
    // be applied.
    Variant::evaluate(GDEXTENSION_VARIANT_OP_MODULE, Variant(u8("%d")), Variant(u8("x")), result,
                      valid);
    EXPECT_FALSE(valid);
}

// Names made separately from the same text must compare equal, whichever constructor or thread
// made them.
TEST(StringNames, InternedAcrossThreads) {
    const StringName a = StringName::from_latin1("parse_source_code");
    const StringName b(u8("parse_source_code"));
    EXPECT_TRUE(a == b);
    // A name hashes like its text, so either can look up the same key in a Dictionary.
    EXPECT_EQ(a.hash(), u8("parse_source_code").hash());
    EXPECT_TRUE(StringName::from_latin1("a") < StringName::from_latin1("b"));
    EXPECT_TRUE(StringName().is_empty());
    EXPECT_TRUE(StringName(String()).is_empty());

    // Names made and dropped on many threads at once all agree.
    std::vector<std::thread> threads;
    // Odd rounds ask for a name that the outer variable keeps alive throughout. Even rounds ask
    // for "x", which nothing outside the loop holds, so its last holder may go away in one thread
    // while another is asking for it. This exercises both finding an existing name and the moment
    // of removal.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&a] {
            for (int i = 0; i < 2000; ++i) {
                const StringName name = StringName::from_latin1(i % 2 ? "parse_source_code" : "x");
                if (i % 2) {
                    EXPECT_TRUE(name == a);
                }
            }
        });
    }
    // Every thread must be joined before the vector is destroyed, since destroying a joinable
    // std::thread ends the program. It also keeps the captured name alive for as long as the
    // threads use it.
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(StringName::from_latin1("x"), StringName::from_latin1("x"));
}

// The two families behave differently on assignment: an Array copy is another handle on the same
// elements, while a packed array copy is independent as soon as one side is written.
TEST(Containers, ArraysShareAndPackedArraysCopyOnWrite) {
    Array array{1, 2};
    Array alias = array;
    ASSERT_TRUE(alias.push_back(3));
    EXPECT_EQ(array.size(), 3);  // the same contents
    EXPECT_TRUE(array.is_same(alias));
    // duplicate() is the way to get separate elements; plain assignment above did not.
    Array copy = array.duplicate();
    ASSERT_TRUE(copy.set(0, 9));
    EXPECT_EQ(array[0], Variant(1));
    EXPECT_FALSE(copy == array);

    PackedInt32Array packed{1, 2};
    PackedInt32Array other = packed;
    ASSERT_TRUE(other.set(0, 9));
    EXPECT_EQ(packed[0], 1);
    EXPECT_EQ(other[0], 9);
    PackedStringArray strings{u8("a")};
    PackedStringArray more = strings;
    ASSERT_TRUE(more.append(u8("b")));
    EXPECT_EQ(strings.size(), 1);
    // The array is its own source, so the number of elements to add must be fixed before it grows:
    // one element becomes two.
    EXPECT_TRUE(strings.append_array(strings));
    EXPECT_EQ(pieces_of(strings), (std::vector<std::string>{"a", "a"}));

    // Shrinking a shared block leaves the other holder whole.
    PackedInt32Array three{1, 2, 3};
    PackedInt32Array shrunk = three;
    // A shared block may not be shortened in place, because the other holder still counts on all
    // three elements.
    ASSERT_TRUE(shrunk.resize(1));
    EXPECT_EQ(shrunk.size(), 1);
    EXPECT_EQ(shrunk[0], 1);
    EXPECT_EQ(three.size(), 3);
    EXPECT_EQ(three[2], 3);
    String word = u8("word");
    String cut = word;
    ASSERT_TRUE(cut.resize(3));  // two characters and the terminator the caller writes
    cut.ptrw()[2] = U'\0';
    EXPECT_EQ(cut.utf8(), "wo");
    EXPECT_EQ(word.utf8(), "word");

    // A Variant holding a packed array copies on write too; one holding an Array shares.
    Variant held(packed);
    // The write goes through a pointer into the Variant and must not reach the array it was made
    // from: packed[1] stays 2.
    ASSERT_TRUE(held.get_ptr<PackedInt32Array>()->set(1, 7));
    EXPECT_EQ(packed[1], 2);
    Variant held_array(array);
    ASSERT_TRUE(held_array.get_array()->push_back(4));
    // The array already held three elements after the push through alias, and the push through the
    // Variant adds the fourth to the same contents.
    EXPECT_EQ(array.size(), 4);

    // Typed and read-only arrays refuse what the engine refuses.
    Array typed;
    ASSERT_TRUE(typed.set_typed(GDEXTENSION_VARIANT_TYPE_FLOAT, StringName(), Variant()));
    EXPECT_TRUE(typed.push_back(1));  // an int becomes a float
    EXPECT_EQ(typed[0].get_type(), GDEXTENSION_VARIANT_TYPE_FLOAT);
#ifdef ORVANE_VALUES_TEST_STUBS
    // Drops errors collected earlier, so the count below belongs to the refused push alone.
    values_test::take_errors();
#endif
    // Text has no conversion to float here, so the push is refused and the array stays as it was.
    EXPECT_FALSE(typed.push_back(u8("x")));
#ifdef ORVANE_VALUES_TEST_STUBS
    EXPECT_EQ(values_test::take_errors().size(), 1u);
#endif
    typed.make_read_only();
    // 2.0 has the right element type, so this refusal comes from the read-only state and not from
    // the type.
    EXPECT_FALSE(typed.push_back(2.0));
    // Element 0 exists, yet no pointer to it is given, because a caller could write through it and
    // get round the read-only state.
    EXPECT_EQ(typed.getptr(0), nullptr);
}

TEST(Containers, DictionaryKeepsInsertionOrderAndEngineKeys) {
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.set(u8("b"), 1));
    ASSERT_TRUE(dictionary.set(3, 2));
    ASSERT_TRUE(dictionary.set(u8("a"), 3));
    ASSERT_TRUE(dictionary.set(u8("b"), 4));  // an existing key keeps its place
    // Setting "b" again replaced its value, 1 by 4, and left it in front of 3 and "a". Text keys
    // are quoted and numbers are not.
    EXPECT_EQ(Variant(dictionary).stringify().utf8(), "{ \"b\": 4, 3: 2, \"a\": 3 }");
    EXPECT_TRUE(dictionary.has(Variant(StringName::from_latin1("a"))));  // name and text alike
    EXPECT_FALSE(dictionary.has(3.0));  // an int key is not a float key
    // Erasing from the middle must leave the order of the remaining keys intact.
    ASSERT_TRUE(dictionary.erase(3));
    EXPECT_EQ(Variant(dictionary.keys()).stringify().utf8(), "[\"b\", \"a\"]");
    // Assigning a Dictionary shares its contents, as with Array. The key added through alias
    // therefore shows up in dictionary, which then has "b", "a" and "c".
    Dictionary alias = dictionary;
    *alias.get_or_add(u8("c")) = true;
    EXPECT_EQ(dictionary.size(), 3);
    EXPECT_EQ(Variant(Dictionary()).stringify().utf8(), "{  }");

    Dictionary nan_keys;
    // NaN is not equal to itself under ==. Key matching has to treat two NaNs as the same key, or
    // an entry stored under one could never be found again.
    ASSERT_TRUE(nan_keys.set(std::nan(""), 1));
    EXPECT_TRUE(nan_keys.has(std::nan("")));
}

TEST(VariantText, StringifyAndEqualityOfEachType) {
    // Only the first row is changed, and the rest stays identity. The text lists columns, so row
    // {1, 2, 3} shows up as the first component of X, Y and Z: (1, 0, 0), (2, 1, 0) and (3, 0, 1).
    Basis basis;
    basis.rows[0] = {1, 2, 3};
    struct Case {
        Variant value;
        const char *text;
        bool truth;
    };
    // A value counts as false when it equals its type's default, which need not be all zeros: the
    // identity Quaternion and Transform2D are false. Text is written bare on its own but quoted
    // and escaped inside an array, where a name also gets a leading &. Reals keep ".0", so 2.0 and
    // 2 can be told apart in the output.
    const Case cases[] = {
        {Variant(), "<null>", false},
        {Variant(true), "true", true},
        {Variant(int64_t(-42)), "-42", true},
        {Variant(1.5), "1.5", true},
        {Variant(2.0), "2.0", true},
        {Variant(0.1), "0.1", true},
        {Variant(0.0), "0.0", false},
        {Variant(std::numeric_limits<double>::infinity()), "inf", true},
        {Variant(u8("text")), "text", true},
        {Variant(String()), "", false},
        {Variant(StringName::from_latin1("name")), "name", true},
        {Variant(NodePath(u8("a/b"))), "a/b", true},
        {Variant(Vector2{1, 2.5f}), "(1.0, 2.5)", true},
        {Variant(Vector2i{1, -2}), "(1, -2)", true},
        {Variant(Vector3{0.1f, 0, 0}), "(0.1, 0.0, 0.0)", true},
        {Variant(Rect2{{0, 0}, {1, 1}}), "[P: (0.0, 0.0), S: (1.0, 1.0)]", true},
        {Variant(Vector4i{}), "(0, 0, 0, 0)", false},
        {Variant(Plane{{0, 1, 0}, 2}), "[N: (0.0, 1.0, 0.0), D: 2.0]", true},
        {Variant(Quaternion{}), "(0.0, 0.0, 0.0, 1.0)", false},
        {Variant(Transform2D{}), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]", false},
        {Variant(basis), "[X: (1.0, 0.0, 0.0), Y: (2.0, 1.0, 0.0), Z: (3.0, 0.0, 1.0)]", true},
        {Variant(AABB{}), "[P: (0.0, 0.0, 0.0), S: (0.0, 0.0, 0.0)]", false},
        {Variant(Color{1, 0, 0, 1}), "(1.0, 0.0, 0.0, 1.0)", true},
        {Variant(RID{5}), "RID(5)", true},
        {Variant(Array{1, u8("a\"b"), StringName::from_latin1("n"), Array()}),
         "[1, \"a\\\"b\", &\"n\", []]", true},
        {Variant(Array()), "[]", false},
        {Variant(PackedInt32Array{-1, 2}), "[-1, 2]", true},
        {Variant(PackedFloat64Array{0.5}), "[0.5]", true},
        {Variant(PackedStringArray{u8("x")}), "[\"x\"]", true},
        {Variant(PackedVector2Array{{1, 2}}), "[(1.0, 2.0)]", true},
        {Variant::object(nullptr), "<Object#null>", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.stringify().utf8(), c.text) << Variant::type_name_c(c.value.get_type());
        EXPECT_EQ(c.value.booleanize(), c.truth) << c.text;
        const Variant copy = c.value;  // a copy is equal, hashes alike, and is a key for itself
        EXPECT_TRUE(copy == c.value) << c.text;
        EXPECT_TRUE(copy.hash_compare(c.value)) << c.text;
        EXPECT_EQ(copy.hash(), c.value.hash()) << c.text;
        if (!c.value.is_nil() && c.value.get_type() != GDEXTENSION_VARIANT_TYPE_OBJECT) {
            EXPECT_FALSE(c.value == Variant()) << c.text;  // (a null object equals null)
        }
    }
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant(u8("a")) == Variant(StringName::from_latin1("a")));
    // Comparing unrelated types with == simply gives false. The EQUAL operator in the evaluator
    // differs: it reports the same pair as invalid.
    EXPECT_FALSE(Variant(1) == Variant(u8("1")));
    EXPECT_FALSE(Variant(Vector2{1, 2}) == Variant(Vector2{1, 3}));
    // hash_compare is stricter than ==, which treats 1 and 1.0 as equal. It agrees with the
    // Dictionary test, where the key 3 is not found as 3.0.
    EXPECT_FALSE(Variant(1).hash_compare(Variant(1.0)));
}

TEST(VariantText, ArrayThatHoldsItselfIsWrittenWithoutEndlessNesting) {
    Array looped{1};
    ASSERT_TRUE(looped.push_back(looped));  // arrays share their contents: it holds itself
    const String text = Variant(looped).stringify();
    EXPECT_TRUE(text.begins_with(u8("[1, [1, [1, ")));
    // The nesting is written out for several levels and then cut off with this mark, which is what
    // makes stringify end.
    EXPECT_TRUE(text.contains(u8("[...]")));
    // The looped array is passed as one value, and formatting it must stop at the same depth as
    // stringify.
    EXPECT_EQ(u8("%s").sprintf(Array{looped}), text);
    // Comparing two arrays that both lead back into the loop has to end as well, not just writing
    // them.
    EXPECT_TRUE(looped == looped.duplicate());
    ASSERT_TRUE(looped.clear());  // breaks the cycle, which counting cannot free
}

#ifdef ORVANE_VALUES_TEST_STUBS
// A Variant holds a reference on a counted object and releases it when destroyed. An object that
// is not counted can disappear while a Variant still refers to it, and the Variant must notice
// that.
TEST(VariantObjects, RefCountedObjectsAreHeldAndFreedOnesNamed) {
    values_test::FakeObject counted(7, "RefCounted", true);
    {
        // The inner block destroys both Variants before the final count is read, which must be
        // back at 0. Each holder adds exactly one reference.
        Variant held = Variant::object(counted.ptr());
        EXPECT_EQ(counted.references, 1);
        Variant copy = held;
        EXPECT_EQ(counted.references, 2);
        EXPECT_EQ(copy.stringify().utf8(), "<RefCounted#7>");
        EXPECT_EQ(copy.get_object(), counted.ptr());
        EXPECT_TRUE(copy.booleanize());
    }
    EXPECT_EQ(counted.references, 0);

    // Declared outside the block so that it outlives the object. Afterwards its pointer is stale,
    // so the checks that follow must be answered without reading the object.
    Variant dangling;
    {
        values_test::FakeObject plain(8, "Object", false);
        dangling = Variant::object(plain.ptr());
        EXPECT_EQ(plain.references, 0);  // a plain object is not counted
    }
    EXPECT_TRUE(dangling.is_freed_object());
    EXPECT_EQ(dangling.get_object(), nullptr);
    EXPECT_EQ(dangling.stringify().utf8(), "<Freed Object>");
    EXPECT_TRUE(dangling == Variant());  // a freed object compares as null
}
#endif

TEST(VariantConversion, FromAndToTypeConstructors) {
    // to-type: the engine's conversions.
    struct Case {
        Variant value;
        GDExtensionVariantType type;
        const char *text;
    };
    // Numbers are cut toward zero, so -2.5 becomes -2 and not -3, and a value out of range is
    // clamped, as 1e300 is. Arrays convert element by element, so the text "2" becomes the number
    // 2. Where no conversion exists, the target type's default comes back: an empty array, or the
    // identity for Transform3D.
    const Case cases[] = {
        {Variant(3.9), GDEXTENSION_VARIANT_TYPE_INT, "3"},
        {Variant(1e300), GDEXTENSION_VARIANT_TYPE_INT, "9223372036854775807"},
        {Variant(u8("12abc")), GDEXTENSION_VARIANT_TYPE_INT, "12"},
        {Variant(true), GDEXTENSION_VARIANT_TYPE_FLOAT, "1.0"},
        {Variant(7), GDEXTENSION_VARIANT_TYPE_STRING, "7"},
        {Variant(u8("n")), GDEXTENSION_VARIANT_TYPE_STRING_NAME, "n"},
        {Variant(Vector2{1.5f, -2.5f}), GDEXTENSION_VARIANT_TYPE_VECTOR2I, "(1, -2)"},
        {Variant(Array{1, u8("2")}), GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "[1, 2]"},
        {Variant(Array{1, 2}), GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY, "[\"1\", \"2\"]"},
        {Variant(PackedInt64Array{4, 5}), GDEXTENSION_VARIANT_TYPE_ARRAY, "[4, 5]"},
        {Variant(u8("x")), GDEXTENSION_VARIANT_TYPE_ARRAY, "[]"},
        {Variant(u8("1")), GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "[]"},
        {Variant(u8("x")), GDEXTENSION_VARIANT_TYPE_TRANSFORM3D,
         "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.converted(c.type).stringify().utf8(), c.text)
            << Variant::type_name_c(c.value.get_type()) << " -> " << Variant::type_name_c(c.type);
        // The text alone cannot prove the conversion: the int 7 and the text "7" both print as 7.
        EXPECT_EQ(c.value.converted(c.type).get_type(), c.type);
    }

    // from-type and to-type through plain storage, as the interface uses them.
    alignas(8) unsigned char slot[64];
    alignas(8) unsigned char variant_storage[sizeof(Variant)];
    const GDExtensionBool yes = 1;
    ASSERT_TRUE(Variant::construct_from(GDEXTENSION_VARIANT_TYPE_BOOL, &yes, variant_storage));
    // The Variant was created inside a byte buffer, so std::launder is needed to get a usable
    // pointer to it. This is repeated after every construction in the same storage.
    Variant *made = std::launder(reinterpret_cast<Variant *>(variant_storage));
    EXPECT_EQ(made->stringify().utf8(), "true");
    made->~Variant();
    const String text = u8("héllo");
    ASSERT_TRUE(Variant::construct_from(GDEXTENSION_VARIANT_TYPE_STRING, &text, variant_storage));
    made = std::launder(reinterpret_cast<Variant *>(variant_storage));
    // Builds a String in the raw slot. It is a copy that shares its block with the original, so it
    // must be released separately with destroy_type below.
    ASSERT_TRUE(made->convert_to(GDEXTENSION_VARIANT_TYPE_STRING, slot));
    String *back = std::launder(reinterpret_cast<String *>(slot));
    EXPECT_EQ(*back, text);
    EXPECT_TRUE(back->shares_storage_with(text));
    Variant::destroy_type(GDEXTENSION_VARIANT_TYPE_STRING, slot);
    made->~Variant();
    // A Transform3D is larger than the 24 bytes of a Variant, so it cannot lie inside it, and
    // get_ptr has to lead to where it is kept.
    const Transform3D moved{Basis{}, {1, 2, 3}};
    ASSERT_TRUE(
        Variant::construct_from(GDEXTENSION_VARIANT_TYPE_TRANSFORM3D, &moved, variant_storage));
    made = std::launder(reinterpret_cast<Variant *>(variant_storage));
    EXPECT_EQ(made->get_ptr<Transform3D>()->origin, (Vector3{1, 2, 3}));
    made->~Variant();
    EXPECT_FALSE(
        Variant::construct_from(GDEXTENSION_VARIANT_TYPE_VARIANT_MAX, &yes, variant_storage));
    // Even a refused type leaves a constructed Variant in the storage, so it is destroyed like the
    // others.
    std::launder(reinterpret_cast<Variant *>(variant_storage))->~Variant();

    // The two checks differ for text to int: the general one allows it, the strict one does not.
    EXPECT_TRUE(
        Variant::can_convert(GDEXTENSION_VARIANT_TYPE_STRING, GDEXTENSION_VARIANT_TYPE_INT));
    EXPECT_FALSE(
        Variant::can_convert_strict(GDEXTENSION_VARIANT_TYPE_STRING, GDEXTENSION_VARIANT_TYPE_INT));
    EXPECT_EQ(Variant::type_name(GDEXTENSION_VARIANT_TYPE_PACKED_VECTOR4_ARRAY).utf8(),
              "PackedVector4Array");
}

TEST(VariantOperators, Evaluate) {
    struct Case {
        GDExtensionVariantOperator op;
        Variant a, b;
        bool valid;
        const char *result;
    };
    const int64_t min = std::numeric_limits<int64_t>::min();
    // An operation that fails for its values leaves a message as the result, for example on
    // division by zero; one that does not exist for the two types leaves null. Both clear valid.
    // Integers wrap: max + 1 gives the minimum. Minimum / -1 has no int64_t result and is
    // undefined in plain C++, so the evaluator must handle it and gives the minimum. The remainder
    // takes the sign of the left operand: -7 modulo 3 is -1. Unary operators get a nil second
    // operand.
    const Case cases[] = {
        {GDEXTENSION_VARIANT_OP_ADD, Variant(2), Variant(3), true, "5"},
        {GDEXTENSION_VARIANT_OP_ADD, Variant(std::numeric_limits<int64_t>::max()), Variant(1), true,
         "-9223372036854775808"},  // wraps
        {GDEXTENSION_VARIANT_OP_ADD, Variant(2), Variant(0.5), true, "2.5"},
        {GDEXTENSION_VARIANT_OP_ADD, Variant(u8("a")), Variant(StringName::from_latin1("b")), true,
         "ab"},
        {GDEXTENSION_VARIANT_OP_ADD, Variant(Array{1}), Variant(Array{2}), true, "[1, 2]"},
        {GDEXTENSION_VARIANT_OP_ADD, Variant(u8("a")), Variant(1), false, "<null>"},
        {GDEXTENSION_VARIANT_OP_SUBTRACT, Variant(min), Variant(1), true, "9223372036854775807"},
        {GDEXTENSION_VARIANT_OP_MULTIPLY, Variant(6), Variant(7), true, "42"},
        {GDEXTENSION_VARIANT_OP_DIVIDE, Variant(7), Variant(2), true, "3"},
        {GDEXTENSION_VARIANT_OP_DIVIDE, Variant(7), Variant(0), false, "Division by zero error"},
        {GDEXTENSION_VARIANT_OP_DIVIDE, Variant(min), Variant(-1), true, "-9223372036854775808"},
        {GDEXTENSION_VARIANT_OP_DIVIDE, Variant(7.0), Variant(2), true, "3.5"},
        {GDEXTENSION_VARIANT_OP_MODULE, Variant(-7), Variant(3), true, "-1"},
        {GDEXTENSION_VARIANT_OP_MODULE, Variant(7), Variant(0), false, "Modulo by zero error"},
        {GDEXTENSION_VARIANT_OP_NEGATE, Variant(min), Variant(), true, "-9223372036854775808"},
        {GDEXTENSION_VARIANT_OP_EQUAL, Variant(1), Variant(1.0), true, "true"},
        {GDEXTENSION_VARIANT_OP_EQUAL, Variant(1), Variant(), true, "false"},
        {GDEXTENSION_VARIANT_OP_EQUAL, Variant(1), Variant(u8("1")), false, "<null>"},
        {GDEXTENSION_VARIANT_OP_NOT_EQUAL, Variant(Array{1}), Variant(Array{1}), true, "false"},
        {GDEXTENSION_VARIANT_OP_LESS, Variant(1), Variant(1.5), true, "true"},
        {GDEXTENSION_VARIANT_OP_LESS, Variant(u8("b")), Variant(u8("a")), true, "false"},
        {GDEXTENSION_VARIANT_OP_GREATER_EQUAL, Variant(Vector2i{1, 2}), Variant(Vector2i{1, 2}),
         true, "true"},
        {GDEXTENSION_VARIANT_OP_LESS, Variant(std::nan("")), Variant(1.0), true, "false"},
        {GDEXTENSION_VARIANT_OP_SHIFT_LEFT, Variant(1), Variant(62), true, "4611686018427387904"},
        {GDEXTENSION_VARIANT_OP_SHIFT_LEFT, Variant(1), Variant(-1), false,
         "Invalid operands for bit shifting. Only positive operands are supported."},
        {GDEXTENSION_VARIANT_OP_BIT_NEGATE, Variant(0), Variant(), true, "-1"},
        {GDEXTENSION_VARIANT_OP_NOT, Variant(u8("")), Variant(), true, "true"},
        {GDEXTENSION_VARIANT_OP_IN, Variant(u8("b")), Variant(u8("abc")), true, "true"},
        {GDEXTENSION_VARIANT_OP_IN, Variant(2), Variant(PackedInt32Array{1, 2}), true, "true"},
        {GDEXTENSION_VARIANT_OP_IN, Variant(2), Variant(5), false, "<null>"},
    };
    for (const Case &c : cases) {
        // Starts with a text no row expects, so a row passes only if evaluate writes a result, on
        // failure too.
        Variant result(u8("unchanged"));
        // Starts as the opposite of the expected flag, so an evaluate that never writes it fails
        // the row.
        bool valid = !c.valid;
        Variant::evaluate(c.op, c.a, c.b, result, valid);
        EXPECT_EQ(valid, c.valid) << c.a.stringify().utf8() << ' ' << Variant::operator_name(c.op)
                                  << ' ' << c.b.stringify().utf8();
        EXPECT_EQ(result.stringify().utf8(), c.result)
            << c.a.stringify().utf8() << ' ' << Variant::operator_name(c.op) << ' '
            << c.b.stringify().utf8();
    }
}

TEST(PublicValue, ConversionsBothWays) {
    EXPECT_TRUE(Value().is_nil());
    EXPECT_EQ(Value(true).as_bool(), true);
    EXPECT_EQ(Value(int8_t(-3)).as_int(), -3);
    // The bits are kept: the largest unsigned value has all 64 bits set, which reads as -1 when
    // signed.
    EXPECT_EQ(Value(uint64_t(18446744073709551615u)).as_int(), -1);
    EXPECT_DOUBLE_EQ(Value(2.5).as_float(), 2.5);
    EXPECT_EQ(Value::string("h\xc3\xa9").as_string32(), U"h\u00e9");
    EXPECT_EQ(Value::string(std::string("a\0b", 3)).as_string(), std::string("a\0b", 3));
    // Invalid UTF-8 is accepted and comes back as U+FFFD, so a round trip is exact just for valid
    // text.
    EXPECT_EQ(Value::string("\xff").as_string(), "\xef\xbf\xbd");
    EXPECT_EQ(Value::string32(U"\U0001F600").as_string(), "\xf0\x9f\x98\x80");
    EXPECT_EQ(Value::string_name("n").type(), GDEXTENSION_VARIANT_TYPE_STRING_NAME);
    EXPECT_EQ(Value::string_name("n").as_string(), "n");
    EXPECT_EQ(Value::int32_array({1, -2}).as_int32_array(), (std::vector<int32_t>{1, -2}));
    // 1 << 40 does not fit in 32 bits, so a path that narrowed the elements would be caught.
    EXPECT_EQ(Value::int64_array({1LL << 40}).as_int64_array(), (std::vector<int64_t>{1LL << 40}));
    EXPECT_EQ(Value::string_array({"a", "é"}).as_string_array(),
              (std::vector<std::string>{"a", "é"}));
    const Value list = Value::array({Value(1), Value::string("x")});
    EXPECT_EQ(list.stringify(), "[1, \"x\"]");
    // Asserted, not just expected, because the next check reads element 1.
    ASSERT_EQ(list.as_array().size(), 2u);
    EXPECT_EQ(list.as_array()[1].as_string(), "x");
    // The neutral value for another type.
    EXPECT_EQ(Value::string("7").as_int(), 0);
    EXPECT_TRUE(Value(1).as_string().empty());
    EXPECT_TRUE(Value(1).as_int32_array().empty());

    EXPECT_TRUE(Value(1) == Value(1.0));
    EXPECT_TRUE(Value::string("a") == Value::string_name("a"));
    EXPECT_FALSE(Value(1) == Value::string("1"));
    EXPECT_EQ(Value::type_name(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY), "PackedInt32Array");
    // A type number out of range gives an empty name.
    EXPECT_EQ(Value::type_name(GDEXTENSION_VARIANT_TYPE_VARIANT_MAX), "");

#ifdef ORVANE_VALUES_TEST_STUBS
    values_test::FakeObject counted(11, "RefCounted", true);
    {
        const Value object = Value::object(counted.ptr());
        Value copy = object;
        EXPECT_EQ(counted.references, 2);
        EXPECT_EQ(copy.as_object(), counted.ptr());
        // Moving hands over the reference, so the count stays at 2 and does not rise to 3. The
        // moved-from value must not release it again: then the count after the block would fall
        // below 0.
        Value moved = std::move(copy);
        EXPECT_EQ(counted.references, 2);
    }
    EXPECT_EQ(counted.references, 0);
#endif
}

}  // namespace
