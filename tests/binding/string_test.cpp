// String: the text operations the machine relies on, and the encodings.
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>

#include "layer_engine.hpp"
#include "value_printers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

using godot::CharString;
using godot::PackedStringArray;
using godot::String;

namespace {

// One empty fixture per topic: TEST_F takes the suite name from the class, so each group can be
// run by itself, and all of them inherit the check for leftover error lines.
class StringCase : public orvane_binding_test::LayerTest {};
class StringSplit : public orvane_binding_test::LayerTest {};
class StringStrip : public orvane_binding_test::LayerTest {};
class StringPrefix : public orvane_binding_test::LayerTest {};
class StringNumbers : public orvane_binding_test::LayerTest {};
class StringUtf8 : public orvane_binding_test::LayerTest {};
class StringBasics : public orvane_binding_test::LayerTest {};
class StringNameTest : public orvane_binding_test::LayerTest {};

// Needed for text beyond ASCII, because the constructor from a plain char pointer takes each byte
// as one code point.
String u8(const char *p_text) {
    return String::utf8(p_text);
}

// Builds the result from pointer and length, so NUL characters inside the text survive. The named
// CharString keeps the buffer alive while it is copied.
std::string bytes_of(const String &p_text) {
    const CharString utf8 = p_text.utf8();
    return std::string(utf8.get_data(), static_cast<size_t>(utf8.length()));
}

// A String of exactly these code points (NULs included), written through the engine's storage.
String from_code_points(const char32_t *p_points, size_t p_count) {
    String text;
    if (p_count == 0) {
        return text;
    }
    // The storage size includes the terminator, so three code points ask for four entries; the
    // loop leaves the last one alone.
    EXPECT_EQ(text.resize(static_cast<int64_t>(p_count) + 1), godot::OK);
    for (size_t i = 0; i < p_count; ++i) {
        text.ptrw()[i] = p_points[i];
    }
    return text;
}

// Turns the pieces into UTF-8 byte strings, which can be compared with plain literals and keep
// empty pieces visible.
std::vector<std::string> pieces_of(const PackedStringArray &p_array) {
    std::vector<std::string> pieces;
    for (const String &piece : p_array) {
        pieces.push_back(bytes_of(piece));
    }
    return pieces;
}

TEST_F(StringCase, UpperAndLowerFollowUnicodeSimpleMapping) {
    struct Case {
        const char *text, *upper, *lower;
    };
    // Each code point maps to exactly one, whatever its neighbours. So the last Σ of "ΣΑΣ" becomes
    // σ and not the word-final ς, and "İ" becomes a bare "i" without a combining dot.
    const Case cases[] = {
        {"set 10 /1", "SET 10 /1", "set 10 /1"},
        {"MiXeD\t+-/ 0123\r\n", "MIXED\t+-/ 0123\r\n", "mixed\t+-/ 0123\r\n"},
        {"é à ñ ø", "É À Ñ Ø", "é à ñ ø"},
        {"ı", "I", "ı"},  // dotless i
        {"ſ", "S", "ſ"},  // long s
        {"ß", "ß", "ß"},  // no one-to-one uppercase
        {"ÿ", "Ÿ", "ÿ"},  // maps outside Latin-1
        {"straße ΣΑΣ", "STRAßE ΣΑΣ", "straße σασ"},
        {"жук 𐐨", "ЖУК 𐐀", "жук 𐐨"},  // Cyrillic, and Deseret beyond the BMP
        {"İ", "İ", "i"},
    };
    for (const Case &c : cases) {
        const String text = u8(c.text);
        EXPECT_EQ(bytes_of(text.to_upper()), c.upper) << c.text;
        EXPECT_EQ(bytes_of(text.to_lower()), c.lower) << c.text;
        // Follows from the one-to-one mapping; turning ß into "SS" would break it.
        EXPECT_EQ(text.to_upper().length(), text.length()) << c.text;
    }
}

TEST_F(StringSplit, PiecesInBothModes) {
    struct Case {
        const char *text, *delimiter;
        bool allow_empty;
        int64_t maxsplit;
        std::vector<std::string> pieces;
    };
    // A maxsplit of 0 means no limit, while 2 makes two cuts and leaves the rest whole: "a,b,c,d"
    // gives "a", "b" and "c,d". Only the given delimiter separates, so the tab stays inside
    // "/2\t/3". Empty text gives one empty piece when empty pieces are allowed and none otherwise,
    // and an empty delimiter cuts between all code points.
    const Case cases[] = {
        {"a\nb\nc", "\n", true, 0, {"a", "b", "c"}},
        {"a\n\nb\n", "\n", true, 0, {"a", "", "b", ""}},
        {"\n", "\n", true, 0, {"", ""}},
        {"no line feed", "\n", true, 0, {"no line feed"}},
        {"", "\n", true, 0, {""}},
        {"", " ", false, 0, {}},
        {"  ADD  /1 /2\t/3 ", " ", false, 0, {"ADD", "/1", "/2\t/3"}},
        {"   ", " ", false, 0, {}},
        {"a,b,c,d", ",", true, 2, {"a", "b", "c,d"}},
        {"a::b::", "::", true, 0, {"a", "b", ""}},
        {"abc", "", true, 0, {"a", "b", "c"}},
        {"abc", "x", false, 0, {"abc"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pieces_of(String(c.text).split(String(c.delimiter), c.allow_empty, c.maxsplit)),
                  c.pieces)
            << '"' << c.text << "\" split by \"" << c.delimiter << '"';
    }
}

TEST_F(StringStrip, RemovesCodePointsUpTo32AtTheChosenEnds) {
    // The count of 17 includes the final NUL, which a NUL-terminated reading would lose; being
    // below 32, it is stripped like the line ends. Stripping on the right stops at \x7f, which is
    // 127, so the space in front of it stays too and the core keeps 7 code points. With the right
    // end left alone 3 more remain, making 10, and with the left end left alone 7 more, making 14.
    const String text = from_code_points(U"\x01\t\r\n \x1f A \t B\x20\x7f\r\n\x00", 17);
    EXPECT_EQ(text.strip_edges(), from_code_points(U"A \t B\x20\x7f", 7));
    EXPECT_EQ(text.strip_edges(true, false), from_code_points(U"A \t B\x20\x7f\r\n\x00", 10));
    EXPECT_EQ(text.strip_edges(false, true),
              from_code_points(U"\x01\t\r\n \x1f A \t B\x20\x7f", 14));
    EXPECT_EQ(String(" \t\r\n").strip_edges(), String());
    EXPECT_EQ(u8("\u00a0x\u00a0").strip_edges(),
              u8("\u00a0x\u00a0"));  // no-break space is above 32
    EXPECT_TRUE(String("").strip_edges().is_empty());
}

TEST_F(StringPrefix, BeginsWithAndTrimPrefix) {
    EXPECT_TRUE(String("/3").begins_with("/"));
    EXPECT_FALSE(String("3/").begins_with("/"));
    EXPECT_FALSE(String("").begins_with("/"));
    // An empty prefix matches any text, unlike find(""), which reports -1.
    EXPECT_TRUE(String("abc").begins_with(""));
    // One occurrence is removed, not the whole run of slashes.
    EXPECT_EQ(String("//3").trim_prefix("/"), String("/3"));
    EXPECT_EQ(String("/").trim_prefix("/"), String(""));
    EXPECT_EQ(String("3").trim_prefix("/"), String("3"));
    EXPECT_EQ(String("abc").trim_suffix("bc"), String("a"));
    EXPECT_TRUE(String("abc").ends_with("bc"));
}

TEST_F(StringNumbers, IsValidIntAndToInt) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
    struct Case {
        const char *text;
        bool valid;
        int64_t value;
    };
    // The two functions are checked side by side because they disagree on purpose. is_valid_int()
    // wants an optional sign and ASCII digits only, and accepts numbers too large to hold.
    // to_int() takes what it can: it passes over other characters, so "1e3" gives 13 and "0x10"
    // gives 10, but stops at a point, so "3.0" gives 3 and not 30. Values out of range are
    // clamped: 18446744073709551617 is 2^64 + 1 and would become 1 if it wrapped.
    const Case cases[] = {
        {"3", true, 3},
        {"+3", true, 3},
        {"-3", true, -3},
        {"007", true, 7},
        {"-0", true, 0},
        {"2147483648", true, 2147483648},
        {"4294967297", true, 4294967297},
        {"9223372036854775807", true, MAX},
        {"-9223372036854775808", true, MIN},
        {"9223372036854775808", true, MAX},  // clamped
        {"-9223372036854775809", true, MIN},
        {"99999999999999999999", true, MAX},
        {"-99999999999999999999", true, MIN},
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
        {"3.0", false, 3},
        {"0x10", false, 10},
        {"1e3", false, 13},
        {"abc", false, 0},
        {" 1", false, 1},
        {"/3", false, 3},
        {"١", false, 0},  // Arabic-Indic digit one: not an ASCII digit
    };
    for (const Case &c : cases) {
        const String text = u8(c.text);
        EXPECT_EQ(text.is_valid_int(), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(text.to_int(), c.value) << '"' << c.text << '"';
    }
}

TEST_F(StringNumbers, NumInt64) {
    struct Case {
        int64_t number, base;
        bool capitalize;
        const char *text;
    };
    // The smallest int64_t has no positive counterpart in its type, so its digits cannot come from
    // simply negating it; in base 2 it is a 1 followed by 63 zeros. Base 36 is the highest that
    // works, with "z" for 35. Bases 1 and 37 give an empty text and no error line, as the test
    // takes none and would otherwise fail in TearDown.
    const Case cases[] = {
        {0, 10, false, "0"},
        {7, 10, false, "7"},
        {-42, 10, false, "-42"},
        {std::numeric_limits<int64_t>::max(), 10, false, "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), 10, false, "-9223372036854775808"},
        {255, 16, false, "ff"},
        {255, 16, true, "FF"},
        {-255, 16, false, "-ff"},
        {std::numeric_limits<int64_t>::min(), 2, false,
         "-1000000000000000000000000000000000000000000000000000000000000000"},
        {35, 36, false, "z"},
        {5, 1, false, ""},  // no such base
        {5, 37, false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(String::num_int64(c.number, c.base, c.capitalize), String(c.text)) << c.text;
    }
    EXPECT_EQ(godot::itos(-7), String("-7"));
    // The unsigned maximum must keep its full value; passed on as a signed number it would print
    // as -1.
    EXPECT_EQ(godot::uitos(std::numeric_limits<uint64_t>::max()), String("18446744073709551615"));
}

TEST_F(StringUtf8, DecodesAndReplacesInvalidSequences) {
    struct Case {
        std::string bytes;
        std::u32string text;
        bool valid;
    };
    // The number of replacements depends on where a sequence goes wrong. In "\xe2\x82x" the first
    // two bytes are a proper beginning cut short, so together they give one U+FFFD. In
    // "\xe0\x80\xaf" the second byte is already not allowed after that lead byte, so each of the
    // three bytes is replaced separately. Surrogates and values above U+10FFFF fail in the same
    // way.
    const Case cases[] = {
        {"SET", U"SET", true},
        {"\xc3\xa9", U"é", true},
        {"\xe2\x82\xac", U"€", true},
        {"\xf0\x9f\x98\x80", U"\U0001F600", true},
        {"\xf4\x8f\xbf\xbf", U"\U0010FFFF", true},
        {"a\x80z", U"a\uFFFDz", false},        // lone continuation byte
        {"\xc3", U"\uFFFD", false},            // truncated at the end
        {"\xe2\x82x", U"\uFFFDx", false},      // truncated sequence: one replacement
        {"\xc0\xaf", U"\uFFFD\uFFFD", false},  // overlong '/': lead and continuation each
        {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD", false},
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD", false},            // encoded surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
        {"\xff\xfe", U"\uFFFD\uFFFD", false},
    };
    // The engine reports every text it had to repair with "Unicode parsing error" lines (one or
    // more per text); valid texts give none.
    const auto expect_parsing_errors = [](bool p_valid, const std::string &p_bytes) {
        // Taking the lines empties the capture, so this has to run straight after each decoding;
        // otherwise the lines of one would be counted for the next.
        const std::vector<std::string> errors = orvane_binding_test::take_errors();
        if (p_valid) {
            EXPECT_EQ(errors, std::vector<std::string>{}) << p_bytes;
            return;
        }
        EXPECT_FALSE(errors.empty()) << p_bytes;
        for (const std::string &line : errors) {
            EXPECT_NE(line.find("Unicode parsing error"), std::string::npos) << line;
        }
    };
    for (const Case &c : cases) {
        String parsed;
        const godot::Error error =
            parsed.parse_utf8(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
        expect_parsing_errors(c.valid, c.bytes);
        // The error code tells only whether the bytes were valid. The text is filled in either
        // case, with the replacements in place, as the next check requires.
        EXPECT_EQ(error == godot::OK, c.valid) << c.bytes;
        EXPECT_EQ(parsed, from_code_points(c.text.data(), c.text.size())) << c.bytes;
        // Decodes again without a length, up to the first NUL. No case contains one, so both ways
        // must give the same text and the same kind of report.
        const String again = String::utf8(c.bytes.c_str());
        expect_parsing_errors(c.valid, c.bytes);
        EXPECT_EQ(again, parsed) << c.bytes;
    }
}

TEST_F(StringUtf8, RoundTripAndNulHandling) {
    const std::string text = "SET é € \U0001F600 ſ";
    const String decoded = String::utf8(text.c_str());
    // Length counts code points: 3 letters, 4 spaces and 4 single characters make 11, the emoji
    // counting once. The same text takes 18 bytes in UTF-8.
    EXPECT_EQ(decoded.length(), 11);
    EXPECT_EQ(bytes_of(decoded), text);
    EXPECT_EQ(decoded.utf8().length(), static_cast<int64_t>(text.size()));
    // size() includes the terminating NUL, length() does not.
    EXPECT_EQ(decoded.utf8().size(), static_cast<int64_t>(text.size()) + 1);

    // An explicit length keeps NUL bytes; without one the text ends at the first NUL.
    const char with_nul[] = {'A', '\0', 'B'};
    const String kept = String::utf8(with_nul, 3);
    ASSERT_EQ(kept.length(), 3);
    EXPECT_EQ(kept[1], U'\0');
    EXPECT_EQ(kept.utf8().length(), 3);
    EXPECT_EQ(String::utf8(with_nul).length(), 1);
    // A length of 0 means no bytes at all and is not taken as "up to the NUL".
    EXPECT_EQ(String::utf8(with_nul, 0), String());
    EXPECT_EQ(String::utf8(nullptr), String());

    // Code points that UTF-8 cannot carry are written as U+FFFD.
    const char32_t unencodable[] = {0xD800, 0x110000};
    // One is a surrogate, the other lies just past the last code point U+10FFFF; each becomes the
    // three bytes of U+FFFD.
    EXPECT_EQ(bytes_of(from_code_points(unencodable, 2)), "\xef\xbf\xbd\xef\xbf\xbd");
    // A token with a non-ASCII letter never equals an ASCII mnemonic byte for byte.
    EXPECT_NE(bytes_of(u8("sét").to_upper()), "SET");
}

TEST_F(StringBasics, Latin1ConstructionComparisonAndAccess) {
    const String latin1("caf\xe9");  // each byte one code point
    EXPECT_EQ(latin1.length(), 4);
    EXPECT_EQ(latin1[3], U'\u00e9');
    EXPECT_EQ(latin1, u8("café"));
    // Comparing with a char literal uses the same byte-per-code-point reading as the constructor,
    // on either side of the operator.
    EXPECT_TRUE(latin1 == "caf\xe9");
    EXPECT_TRUE("caf\xe9" == latin1);
    EXPECT_FALSE(latin1 != "caf\xe9");
    EXPECT_FALSE(String("ab") == "abc");

    const String empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(empty.length(), 0);
    // An empty String still points at a terminator that can be read, unlike an empty packed array,
    // whose pointer is null.
    ASSERT_NE(empty.ptr(), nullptr);
    EXPECT_EQ(empty.ptr()[0], U'\0');
    // Index 0 holds the terminator, so 1 is the first index outside the storage.
    EXPECT_THROW((void)empty[1], std::out_of_range);
    orvane_binding_test::take_errors();  // the engine reports the refused index
    EXPECT_TRUE(String(" ").length() == 1 && !String(" ").is_empty());

    String joined = String("Error: Invalid instruction at line ") + String::num_int64(6) + ": {";
    joined += "HALT";
    joined += U'}';
    EXPECT_EQ(joined, String("Error: Invalid instruction at line 6: {HALT}"));
    EXPECT_EQ("x" + String("y"), String("xy"));
    String self("ab");
    // Source and target are the same object, so the old text must survive the growth of the
    // storage it is read from.
    self += self;
    EXPECT_EQ(self, String("abab"));

    EXPECT_EQ(String("abcdef").substr(2, 3), String("cde"));
    EXPECT_EQ(String("abcdef").substr(4), String("ef"));
    // A start beyond the end gives an empty text instead of an error.
    EXPECT_EQ(String("abcdef").substr(9), String());
    EXPECT_EQ(String("abcabc").find("ca"), 2);
    EXPECT_EQ(String("abcabc").find("ca", 3), -1);
    EXPECT_EQ(String("abc").find(""), -1);
    EXPECT_EQ(String(", ").join(PackedStringArray{"a", "b", "c"}), String("a, b, c"));
    // The order goes by code point and not by length, so "ab" comes before "b", and it is strict:
    // a text is not less than itself.
    EXPECT_TRUE(String("a") < String("b") && String("ab") < String("b") &&
                !(String("b") < String("b")));
    EXPECT_EQ(String("abc").hash(), String("abc").hash());
    EXPECT_NE(String("abc").hash(), String("abd").hash());
}

TEST_F(StringBasics, CopiesAreIndependent) {
    String original("abc");
    String copy = original;
    // Asking for the writable pointer must give the copy its own storage before the write, or the
    // original would change as well.
    copy.ptrw()[0] = U'x';
    EXPECT_EQ(original, String("abc"));
    EXPECT_EQ(copy, String("xbc"));

    const String shared = original;
    original[0] = U'z';  // a write through operator[] unshares the text first
    EXPECT_EQ(shared, String("abc"));
    EXPECT_EQ(original, String("zbc"));
}

}  // namespace

namespace {

TEST_F(StringNameTest, ComparesAndHashesByText) {
    // The same name built from a char literal, a String and a UTF-32 literal; all three have to
    // compare equal.
    const godot::StringName name("parse_source_code");
    const godot::StringName same(String("parse_source_code"));
    const godot::StringName wide(U"parse_source_code");
    EXPECT_TRUE(name == same && name == wide && name == "parse_source_code");
    EXPECT_FALSE(name != same);
    EXPECT_EQ(name.hash(), same.hash());
    const String text = name;
    EXPECT_EQ(text, String("parse_source_code"));
    EXPECT_TRUE(text == name);

    std::unordered_map<godot::StringName, int> by_name;
    by_name[name] = 1;
    by_name[godot::StringName("run_all")] = 2;
    // Finds the entry through a separately built key, which works only if equal names also have
    // equal hashes; at() would throw if it were missing.
    EXPECT_EQ(by_name.at(same), 1);
    std::unordered_map<String, int> by_text;
    by_text[String("x")] = 3;
    // The stored key came from a char literal and this one from UTF-8 decoding, so the hash must
    // depend on the text and not on how it was made.
    EXPECT_EQ(by_text.count(String::utf8("x")), 1u);
}

}  // namespace
