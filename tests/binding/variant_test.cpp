// Variant, Array and String formatting.
#include <godot_cpp/classes/object.hpp>
#include <godot_cpp/variant/dictionary.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "layer_engine.hpp"
#include "value_printers.hpp"

using godot::Array;
using godot::Dictionary;
using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::StringName;
using godot::Variant;

namespace {

// The four fixtures have empty bodies: they take their set-up from the shared base and differ just
// in the suite name that a test is reported under.
class VariantTest : public orvane_binding_test::LayerTest {};
class ArrayTest : public orvane_binding_test::LayerTest {};
class DictionaryTest : public orvane_binding_test::LayerTest {};
class StringFormat : public orvane_binding_test::LayerTest {};

// The codes are compared with literal numbers, not with other constants, because they cross the
// boundary to the engine as plain integers. A member added or moved inside the enumeration would
// shift the later codes and fail here.
TEST_F(VariantTest, TypeCodesAreTheEngines) {
    EXPECT_EQ(Variant::NIL, 0);
    EXPECT_EQ(Variant::STRING_NAME, 21);
    EXPECT_EQ(Variant::OBJECT, 24);
    EXPECT_EQ(Variant::ARRAY, 28);
    EXPECT_EQ(Variant::PACKED_INT32_ARRAY, 30);
    EXPECT_EQ(Variant::PACKED_STRING_ARRAY, 34);
    EXPECT_EQ(Variant::PACKED_VECTOR4_ARRAY, 38);
    EXPECT_EQ(Variant::VARIANT_MAX, 39);

    struct Case {
        Variant value;
        int type;
    };
    // The C++ type of the argument picks the code. Integers of different widths and signs end up
    // as 2, float and double as 3, and narrow or wide text as 4. The two null rows differ: a bare
    // nullptr gives NIL (0), while a null pointer typed as Object keeps OBJECT (24), which is why
    // that row needs its cast.
    const Case cases[] = {
        {Variant(), 0},
        {Variant(nullptr), 0},
        {Variant(true), 1},
        {Variant(int8_t(-1)), 2},
        {Variant(uint16_t(7)), 2},
        {Variant(int32_t(5)), 2},
        {Variant(uint64_t(1) << 63), 2},
        {Variant(1.5), 3},
        {Variant(1.5f), 3},
        {Variant(String("x")), 4},
        {Variant("x"), 4},
        {Variant(U"x"), 4},
        {Variant(StringName("x")), 21},
        {Variant(static_cast<const godot::Object *>(nullptr)), 24},
        {Variant(Array()), 28},
        {Variant(PackedInt32Array{1}), 30},
        {Variant(PackedStringArray{"a"}), 34},
    };
    for (const Case &c : cases) {
        // A mismatch prints just two numbers, so the value's own text is added to show which row
        // failed.
        EXPECT_EQ(static_cast<int>(c.value.get_type()), c.type)
            << c.value.stringify().utf8().get_data();
    }
}

TEST_F(VariantTest, IntegerConversionsKeepTheLowBits) {
    struct Case {
        int64_t value;
        int32_t as_int32;
    };
    // The rows sit at the edges of the 32-bit range. 4294967297 is 2^32 + 1, so its low 32 bits
    // are 1; 2147483648 sets just bit 31, which reads as the smallest int32; -2147483649 has low
    // bits 0x7FFFFFFF, the largest int32.
    const Case cases[] = {
        {4294967297, 1},
        {2147483648, std::numeric_limits<int32_t>::min()},
        {4294967295, -1},
        {-2147483649, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int64_t>::min(), 0},
        {-5, -5},
    };
    for (const Case &c : cases) {
        const int32_t narrowed = Variant(c.value);
        EXPECT_EQ(narrowed, c.as_int32) << c.value;
        // Reading the same number at full width shows that the Variant stores 64 bits and that the
        // loss above happens when it is read as int32, not when it is built.
        const int64_t wide = Variant(c.value);
        EXPECT_EQ(wide, c.value);
    }
    // The sign has to survive widening: filling the upper half with zeros would turn -7 into
    // 4294967289.
    const int32_t negative = Variant(int32_t(-7));
    const int64_t sign_extended = Variant(negative);
    EXPECT_EQ(sign_extended, -7);

    // Floats truncate and saturate; NaN gives 0.
    EXPECT_EQ(static_cast<int64_t>(Variant(-2.9)), -2);
    // In C++ a plain cast of a double outside the int64 range is undefined behaviour, so the
    // conversion needs a defined result for such input, and for NaN.
    EXPECT_EQ(static_cast<int64_t>(Variant(1e300)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(static_cast<int64_t>(Variant(-1e300)), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(static_cast<int64_t>(Variant(std::nan(""))), 0);
    EXPECT_EQ(static_cast<int64_t>(Variant("42")), 42);
    EXPECT_EQ(static_cast<double>(Variant(int64_t(3))), 3.0);
    EXPECT_TRUE(static_cast<bool>(Variant("x")));
    EXPECT_FALSE(static_cast<bool>(Variant("")));
}

TEST_F(VariantTest, ValueConversions) {
    const Variant text("abc");
    const String as_string = text;
    const StringName as_name = text;
    EXPECT_EQ(as_string, String("abc"));
    EXPECT_EQ(as_name, StringName("abc"));
    const String name_text = Variant(StringName("n"));
    EXPECT_EQ(name_text, String("n"));

    // The list mixes a number and a text on purpose. Conversion goes element by element: 1 becomes
    // "1" for the string array, and "2" is parsed to 2 for the integer array.
    const Array list = Array::make(1, "2");
    const PackedStringArray as_strings = Variant(list);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping;
    // the comma in the list would otherwise split the macro's arguments.
    EXPECT_EQ(as_strings, (PackedStringArray{"1", "2"}));
    const PackedInt32Array as_ints = Variant(list);
    EXPECT_EQ(as_ints, (PackedInt32Array{1, 2}));
    const Array back = Variant(PackedInt32Array{4, 5});
    EXPECT_EQ(back, Array::make(4, 5));
    // A value that is no list converts to an empty array, so a caller can't tell this from a list
    // that was empty to begin with.
    const PackedInt32Array none = Variant("not an array");
    EXPECT_TRUE(none.is_empty());
}

TEST_F(VariantTest, Stringify) {
    struct Case {
        Variant value;
        const char *text;
    };
    // Text is written bare at the top level but quoted inside an array, where a StringName also
    // gets an & prefix. A float with no fraction keeps its ".0", so 2.0 can't be mistaken for the
    // integer 2, and 0.1 is written short, not with its binary rounding error.
    const Case cases[] = {
        {Variant(), "<null>"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(int64_t(-42)), "-42"},
        {Variant(1.5), "1.5"},
        {Variant(2.0), "2.0"},
        {Variant(-0.25), "-0.25"},
        {Variant(0.1), "0.1"},
        {Variant(std::numeric_limits<double>::infinity()), "inf"},
        {Variant("text"), "text"},
        {Variant(StringName("name")), "name"},
        {Variant(Array::make(1, 2)), "[1, 2]"},
        {Variant(Array::make("a", StringName("b"), Array())), "[\"a\", &\"b\", []]"},
        {Variant(PackedInt32Array{-1, 2}), "[-1, 2]"},
        {Variant(PackedStringArray{"x"}), "[\"x\"]"},
        {Variant(static_cast<const godot::Object *>(nullptr)), "<Object#null>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.stringify(), String(c.text));
    }
}

TEST_F(VariantTest, ArrayThatHoldsItselfIsWrittenWithoutEndlessNesting) {
    Array looped;
    looped.append(1);
    looped.append(looped);  // arrays share their contents: the array now holds itself
    const String text = Variant(looped).stringify();
    // The start shows at least three opened levels and the marker shows that nesting is cut off at
    // some point; the exact depth is left open.
    EXPECT_TRUE(text.begins_with("[1, [1, [1, "));
    EXPECT_TRUE(text.contains("[...]"));
    // The array is wrapped in another one so that it counts as a single value for %s. Passed bare,
    // its elements would be taken as the list of values.
    EXPECT_EQ(String("%s") % Array::make(looped), text);
    looped.clear();  // breaks the cycle, which reference counting cannot free
}

TEST_F(VariantTest, EqualityAndCopies) {
    // Numbers compare by value across int and float, and the two string types by their text. A
    // number never equals its written form here, and nil is not equal to zero.
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant("a") == Variant(StringName("a")));
    EXPECT_FALSE(Variant(1) == Variant("1"));
    EXPECT_FALSE(Variant() == Variant(0));
    EXPECT_TRUE(Variant() == Variant(nullptr));

    Variant a("text");
    Variant b = a;
    // Giving the copy a value of another type must leave the source untouched, unlike the shared
    // contents of arrays and dictionaries.
    b = Variant(7);
    EXPECT_EQ(String(a), String("text"));
    Variant moved = std::move(a);
    EXPECT_EQ(moved.get_type(), Variant::STRING);
    // After the move, a is given a new value before it is read again, so nothing here depends on
    // what a move leaves behind.
    a = moved;
    a = a;  // self-assignment keeps the value
    EXPECT_EQ(String(a), String("text"));
}

TEST_F(VariantTest, ConversionRules) {
    using V = Variant;
    struct Case {
        V::Type from, to;
        bool strict, lenient;
    };
    // The strict and lenient answers differ just between INT and STRING, in both directions. Array
    // converts to and from the packed types listed, but one packed type does not convert to
    // another. Nil is accepted for an object but not for an int, and VARIANT_MAX, which is a bound
    // and no type, must be answered with false.
    const Case cases[] = {
        {V::INT, V::INT, true, true},
        {V::STRING, V::INT, false, true},
        {V::FLOAT, V::INT, true, true},
        {V::BOOL, V::INT, true, true},
        {V::INT, V::FLOAT, true, true},
        {V::INT, V::BOOL, true, true},
        {V::INT, V::STRING, false, true},
        {V::OBJECT, V::STRING, false, false},
        {V::STRING_NAME, V::STRING, true, true},
        {V::STRING, V::STRING_NAME, true, true},
        {V::ARRAY, V::PACKED_INT32_ARRAY, true, true},
        {V::ARRAY, V::PACKED_STRING_ARRAY, true, true},
        {V::PACKED_INT32_ARRAY, V::ARRAY, true, true},
        {V::PACKED_STRING_ARRAY, V::PACKED_INT32_ARRAY, false, false},
        {V::STRING, V::PACKED_STRING_ARRAY, false, false},
        {V::NIL, V::OBJECT, true, true},
        {V::NIL, V::INT, false, false},
        {V::INT, V::OBJECT, false, false},
        {V::OBJECT, V::INT, false, false},
        {V::FLOAT, V::ARRAY, false, false},
        {V::INT, V::VARIANT_MAX, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(V::can_convert_strict(c.from, c.to), c.strict)
            << V::get_type_name(c.from).utf8().get_data() << " -> "
            << V::get_type_name(c.to).utf8().get_data();
        EXPECT_EQ(V::can_convert(c.from, c.to), c.lenient)
            << V::get_type_name(c.from).utf8().get_data() << " -> "
            << V::get_type_name(c.to).utf8().get_data();
    }
    EXPECT_EQ(V::get_type_name(V::PACKED_INT32_ARRAY), String("PackedInt32Array"));
    EXPECT_EQ(V::get_type_name(V::NIL), String("Nil"));
    EXPECT_EQ(V::get_type_name(V::PACKED_VECTOR4_ARRAY), String("PackedVector4Array"));
}

TEST_F(ArrayTest, CopiesShareTheirContents) {
    Array a = Array::make(1, "x");
    Array b = a;
    // Both changes go through b and are read through a: the append makes the size 3, and the write
    // puts 9 in place of 1. The duplicate further down has its own storage, so clearing it leaves
    // a at 3.
    b.push_back(2.5);
    b[0] = Variant(9);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(static_cast<int64_t>(a[0]), 9);
    Array c = a.duplicate();
    c.clear();
    EXPECT_EQ(a.size(), 3);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // Zero is the success code. Growing from 3 to 5 fills the new places with nil, and 5 is then
    // the first index past the end.
    EXPECT_EQ(a.resize(5), 0);
    EXPECT_EQ(a[4].get_type(), Variant::NIL);
    EXPECT_THROW((void)a[5], std::out_of_range);
    orvane_binding_test::take_errors();
    EXPECT_EQ(Array(PackedStringArray{"p", "q"}), Array::make("p", "q"));
    // The source grows while it is being appended, so the number of elements to copy must be fixed
    // beforehand: 5 + 5 = 10.
    a.append_array(a);
    EXPECT_EQ(a.size(), 10);
}

TEST_F(DictionaryTest, KeysValuesAndSharedContents) {
    Dictionary a;
    EXPECT_TRUE(a.is_empty());
    EXPECT_TRUE(a.set("name", "orvane"));
    EXPECT_TRUE(a.set(2, 2.5));
    EXPECT_TRUE(a.set("name", 7));  // replaces
    // Three calls to set leave two entries, and set returned true for the replacement as well as
    // for the new keys.
    EXPECT_EQ(a.size(), 2);
    EXPECT_FALSE(a.is_empty());
    EXPECT_TRUE(a.has("name"));
    EXPECT_TRUE(a.has(StringName("name")));  // String and StringName of one text: one key
    EXPECT_FALSE(a.has(2.0));                // an int key is not a float key
    EXPECT_EQ(a.get("name", Variant()), Variant(7));
    EXPECT_EQ(a.get(2, Variant()), Variant(2.5));
    EXPECT_EQ(a.get("absent", "default"), Variant("default"));
    Dictionary b = a;
    b.set("more", true);
    // Two entries plus "more" make 3, which also shows that the failed lookup of "absent" did not
    // insert that key.
    EXPECT_EQ(a.size(), 3);
    Dictionary c;
    c = a;
    EXPECT_TRUE(c.has("more"));
    Dictionary moved(std::move(c));
    EXPECT_EQ(moved.size(), 3);
}

TEST_F(DictionaryTest, ThroughAVariant) {
    Dictionary a;
    a.set("k", PackedInt32Array{1, 2});
    const Variant held(a);
    EXPECT_EQ(held.get_type(), Variant::DICTIONARY);
    EXPECT_EQ(held.stringify(), String("{ \"k\": [1, 2] }"));
    Dictionary back = held;
    back.set("added", 1);
    EXPECT_TRUE(a.has("added"));  // the same contents
    // Another type gives an empty dictionary.
    for (const Variant &other : {Variant(), Variant(3), Variant(Array::make("k"))}) {
        EXPECT_TRUE(static_cast<Dictionary>(other).is_empty());
    }
}

TEST_F(StringFormat, GdscriptStyle) {
    struct Case {
        const char *format;
        Array values;
        const char *text;
    };
    // Width counts the sign, so -4 under %05d is "-0004", and %* takes its width from the values
    // first: 4, then the number 7. %c accepts a character code (72 is H) or a text. The smallest
    // int64 has no positive counterpart in its own type, so its digits can't be found by simply
    // negating it. The last six rows fail, and the error message comes back as the resulting text.
    const Case cases[] = {
        {"Type: %d", Array::make(int64_t(4)), "Type: 4"},
        {"%s and %s", Array::make("a", 2), "a and 2"},
        {"%d%%", Array::make(50), "50%"},
        {"%i|%5d|%-5d|%05d|%+d", Array::make(1, 2, 3, -4, 5), "1|    2|3    |-0004|+5"},
        {"%x %X %o", Array::make(255, 255, 8), "ff FF 10"},
        {"%d", Array::make(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {"%d", Array::make(3.9), "3"},
        {"%.2f|%f|%6.1f", Array::make(3.14159, 2, -0.5), "3.14|2.000000|  -0.5"},
        {"%c%c", Array::make(72, "i"), "Hi"},
        {"%*d", Array::make(4, 7), "   7"},
        {"%s", Array::make(Array::make(1, 2)), "[1, 2]"},
        {"no format", Array(), "no format"},
        {"%d %d", Array::make(1), "not enough arguments for format string"},
        {"%d", Array::make(1, 2), "not all arguments converted during string formatting"},
        {"plain", Array::make(1), "not all arguments converted during string formatting"},
        {"%d", Array::make("x"), "a number is required"},
        {"%q", Array::make(1), "unsupported format character"},
        {"50%", Array(), "incomplete format"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(String(c.format) % c.values, String(c.text)) << c.format;
    }
}

TEST_F(StringFormat, SingleValueForms) {
    EXPECT_EQ(String("Type: %d") % Variant(int64_t(2)),
              String("Type: 2"));  // the value, not <null>
    // An array held in a Variant is spread into the list of values, so it fills both places
    // instead of being written as one "[...]" text.
    EXPECT_EQ(String("%s|%s") % Variant(Array::make(1, "a")), String("1|a"));
    EXPECT_EQ(String("%d") % int64_t(10), String("10"));
    EXPECT_EQ(String("%s") % true, String("true"));
    // Rounding to one decimal carries into the whole part: 99.95 turns 99 into 100.
    EXPECT_EQ(String("%.1f") % 99.95, String("100.0"));
    EXPECT_EQ(String("<%s>") % String("x"), String("<x>"));
    EXPECT_EQ(godot::vformat(String("%s=%d"), "r", 3), String("r=3"));
}

}  // namespace
