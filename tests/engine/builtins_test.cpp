// The builtin types' pointers as a binding gets them: looked up by name and hash the way
// godot-cpp's bindings do at load time, then called with the binding's argument slots.
#include "builtins/api_table.hpp"
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <gtest/gtest.h>
#include <orvane_engine/engine.hpp>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace orvane::engine;
using builtins::kBuiltinMethods;
using values::Array;
using values::PackedInt32Array;
using values::PackedStringArray;
using values::String;
using values::StringName;
using values::Variant;

// Fetches an interface function by name and casts it to the signature the caller names, so F has
// to match that function. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value. A null pointer is therefore still handed back, with the missing name in
// the failure text, and calling it would crash the test.
template <typename F>
F host(const char *p_name) {
    auto function = reinterpret_cast<F>(interface::lookup_builtins(p_name));
    EXPECT_NE(function, nullptr) << p_name;
    return function;
}

// The engine is the first member, so it is built before the initialisers below look up their
// functions and destroyed after them. Keep it first when adding members. GoogleTest builds a new
// fixture for each test, so the captured error lines of one test do not reach the next.
class BuiltinsTest : public ::testing::Test {
protected:
    Engine engine;
    GDExtensionInterfaceVariantGetPtrBuiltinMethod get_method =
        host<GDExtensionInterfaceVariantGetPtrBuiltinMethod>("variant_get_ptr_builtin_method");
    GDExtensionInterfaceVariantGetPtrConstructor get_constructor =
        host<GDExtensionInterfaceVariantGetPtrConstructor>("variant_get_ptr_constructor");
    GDExtensionInterfaceVariantGetPtrDestructor get_destructor =
        host<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor");
    GDExtensionInterfaceVariantGetPtrOperatorEvaluator get_operator =
        host<GDExtensionInterfaceVariantGetPtrOperatorEvaluator>(
            "variant_get_ptr_operator_evaluator");
    GDExtensionInterfaceVariantGetPtrUtilityFunction get_utility =
        host<GDExtensionInterfaceVariantGetPtrUtilityFunction>("variant_get_ptr_utility_function");

    // Looks a method up as a binding does, by type, name and hash. The StringName is a local whose
    // address is passed, so it lives just for the lookup while the returned pointer is used
    // afterwards. A refused lookup comes back as null, which some tests want, so nothing is
    // asserted here.
    GDExtensionPtrBuiltInMethod method(GDExtensionVariantType p_type, const char *p_name,
                                       GDExtensionInt p_hash) {
        const StringName name = StringName::from_latin1(p_name);
        return get_method(p_type, &name, p_hash);
    }
    // The table's hash of the method.
    GDExtensionPtrBuiltInMethod method(GDExtensionVariantType p_type, const char *p_name) {
        // Takes the first row whose type and name both match. One side is turned into a
        // std::string so that the texts are compared and not two char pointers.
        for (const builtins::BuiltinMethodRow &row : kBuiltinMethods) {
            if (row.type == p_type && std::string(row.name) == p_name) {
                return method(p_type, p_name, row.hash);
            }
        }
        // Marks the test as failed without stopping it. The tests that call the result on the spot
        // would then call a null pointer, so a misspelt name shows as this message followed by a
        // crash.
        ADD_FAILURE() << "no row " << p_name;
        return nullptr;
    }
    // Operators have neither name nor hash: the operator and its two operand types, left before
    // right, are the whole key.
    GDExtensionPtrOperatorEvaluator op(GDExtensionVariantOperator p_op,
                                       GDExtensionVariantType p_left,
                                       GDExtensionVariantType p_right) {
        return get_operator(p_op, p_left, p_right);
    }
};

// Runs each of the five tables back through the lookup that a binding uses, with the key taken
// from the row itself. A row that the lookup cannot reach, or reaches while complaining, fails
// here.
TEST_F(BuiltinsTest, EveryRowOfTheTableIsFoundWithoutAnErrorLine) {
    for (const auto &row : kBuiltinMethods) {
        EXPECT_NE(method(row.type, row.name, row.hash), nullptr) << row.name;
    }
    for (const auto &row : builtins::kConstructors) {
        EXPECT_NE(get_constructor(row.type, row.index), nullptr) << row.type << " " << row.index;
    }
    for (const auto &row : builtins::kDestructors) {
        EXPECT_NE(get_destructor(row.type), nullptr) << row.type;
    }
    for (const auto &row : builtins::kOperators) {
        EXPECT_NE(op(row.op, row.left, row.right), nullptr) << row.op << " " << row.left;
    }
    for (const auto &row : builtins::kUtilityFunctions) {
        // Needs to be a named local, because the lookup takes the address of a StringName.
        const StringName name = StringName::from_latin1(row.name);
        EXPECT_NE(get_utility(&name, row.hash), nullptr) << row.name;
    }
    // Checked once after the loops, since captured lines pile up. A line left by some lookup names
    // what it was about.
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
    // Guards the loops above: over an empty or badly shortened table they would pass without
    // having checked much.
    EXPECT_GT(std::size(kBuiltinMethods), 500u);
}

// The first lookup proves that this name and hash do belong together. Each refusal in the table
// then changes one part of that key, so it can be put down to that part alone.
TEST_F(BuiltinsTest, AWrongHashOrNameIsRefusedWithALineNamingIt) {
    EXPECT_NE(method(GDEXTENSION_VARIANT_TYPE_STRING, "to_upper", 3942272618), nullptr);
    struct Case {
        GDExtensionVariantType type;
        const char *name;
        GDExtensionInt hash;
        const char *line;
    };
    const Case cases[] = {
        {GDEXTENSION_VARIANT_TYPE_STRING, "to_upper", 123,
         "ERROR: No builtin method String.to_upper with hash 123 in this engine."},
        {GDEXTENSION_VARIANT_TYPE_STRING, "no_such_method", 3942272618,
         "ERROR: No builtin method String.no_such_method with hash 3942272618 in this engine."},
        // Right name and hash, wrong type.
        {GDEXTENSION_VARIANT_TYPE_ARRAY, "to_upper", 3942272618,
         "ERROR: No builtin method Array.to_upper with hash 3942272618 in this engine."},
    };
    for (const Case &c : cases) {
        // Without this the second round would see the first round's line as well, and the
        // comparison with a one-line list would fail.
        engine.clear_captured();
        EXPECT_EQ(method(c.type, c.name, c.hash), nullptr) << c.line;
        EXPECT_EQ(engine.error_lines(), std::vector<std::string>{c.line});
    }

    engine.clear_captured();
    const StringName print = StringName::from_latin1("print");
    // One more than the hash 2648703342 under which print is found in the test of its output, so a
    // near miss has to be refused too.
    EXPECT_EQ(get_utility(&print, 2648703343), nullptr);
    EXPECT_EQ(get_constructor(GDEXTENSION_VARIANT_TYPE_STRING, 9), nullptr);
    EXPECT_EQ(op(GDEXTENSION_VARIANT_OP_POWER, GDEXTENSION_VARIANT_TYPE_STRING,
                 GDEXTENSION_VARIANT_TYPE_STRING),
              nullptr);
    // The three refusals were captured without clearing in between, so this checks their order as
    // well. The operator appears as its symbol and the types by their names, not as numbers.
    EXPECT_EQ(engine.error_lines(),
              (std::vector<std::string>{
                  "ERROR: No utility function print with hash 2648703343 in this engine.",
                  "ERROR: No constructor 9 of String in this engine.",
                  "ERROR: No operator \"**\" for String and String in this engine."}));
}

// Two refusals are kept apart by their wording: "not supported by this host" for something the
// engine has and the host lacks, and "no ... in this engine" for a name that the engine does not
// have either. Both getter refusals give a null pointer, so the error line is what tells them
// apart.
TEST_F(BuiltinsTest, MembersAndConstantsTheEngineHasAreToldFromOnesItLacks) {
    auto getter = host<GDExtensionInterfaceVariantGetPtrGetter>("variant_get_ptr_getter");
    auto constant = host<GDExtensionInterfaceVariantGetConstantValue>("variant_get_constant_value");
    const StringName r = StringName::from_latin1("r");
    const StringName h = StringName::from_latin1("h");
    const StringName w = StringName::from_latin1("w");
    EXPECT_NE(getter(GDEXTENSION_VARIANT_TYPE_COLOR, &r), nullptr);
    // Has to come before the refusals below, which add lines to the same capture.
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
    EXPECT_EQ(getter(GDEXTENSION_VARIANT_TYPE_COLOR, &h), nullptr);  // the engine's, not the host's
    EXPECT_EQ(getter(GDEXTENSION_VARIANT_TYPE_COLOR, &w), nullptr);  // nobody's
    const StringName zero = StringName::from_latin1("ZERO");
    const StringName up = StringName::from_latin1("UP");
    const StringName sideways = StringName::from_latin1("SIDEWAYS");
    Variant value;
    // A constant is not returned but written through the last pointer, which here points at a live
    // Variant that starts as NIL.
    constant(GDEXTENSION_VARIANT_TYPE_VECTOR2I, &zero, &value);
    EXPECT_EQ(value.get_type(), GDEXTENSION_VARIANT_TYPE_VECTOR2I);
    Variant unsupported;
    constant(GDEXTENSION_VARIANT_TYPE_VECTOR2I, &up, &unsupported);
    Variant unknown;
    constant(GDEXTENSION_VARIANT_TYPE_VECTOR2I, &sideways, &unknown);
    // For an unknown constant the Variant is still NIL afterwards.
    EXPECT_EQ(unknown.get_type(), GDEXTENSION_VARIANT_TYPE_NIL);
    // Nothing was cleared since the start of the test, so these four lines also show that the
    // successful lookups of r and ZERO wrote none.
    EXPECT_EQ(engine.error_lines(),
              (std::vector<std::string>{
                  "ERROR: variant_get_ptr_getter: member Color.h is not supported by this host",
                  "ERROR: variant_get_ptr_getter: no member Color.w in this engine.",
                  "ERROR: variant_get_constant_value: constant Vector2i.UP is not supported by "
                  "this host",
                  "ERROR: variant_get_constant_value: no constant Vector2i.SIDEWAYS in this "
                  "engine."}));
}

// Calls go through raw slots: the base value, an array of pointers to the arguments, the place for
// the result, and the argument count. The slots carry no types, so each local must have the type
// the method expects: int64_t for an integer, GDExtensionBool for a bool.
TEST_F(BuiltinsTest, StringMethodsWorkThroughTheirPointers) {
    // The hash is written out, as a binding carries it, and not read from the table, so the
    // table's own value is checked too.
    const GDExtensionPtrBuiltInMethod to_upper =
        method(GDEXTENSION_VARIANT_TYPE_STRING, "to_upper", 3942272618);
    ASSERT_NE(to_upper, nullptr);
    String text = String::from_utf8("mixed Case é");
    // The result slot holds a live String with other text, so the method has to replace what is
    // there. A slot left alone would still read "old".
    String upper = String::from_utf8("old");
    // With no arguments the array may be null, as the count is 0.
    to_upper(&text, nullptr, &upper, 0);
    EXPECT_EQ(upper.utf8(), "MIXED CASE É");

    // substr(1, 3), find("l", 0), begins_with("he"), split(",", false, 0), to_int
    String hello = String::from_utf8("hello,,world");
    const int64_t one = 1, three = 3, zero = 0;
    const String l = String::from_utf8("l"), he = String::from_utf8("he"),
                 comma = String::from_utf8(",");
    const GDExtensionBool no = 0;

    String part;
    const GDExtensionConstTypePtr substr_args[] = {&one, &three};
    // Starting at index 1 and taking 3 characters of "hello,,world" gives "ell".
    method(GDEXTENSION_VARIANT_TYPE_STRING, "substr")(&hello, substr_args, &part, 2);
    EXPECT_EQ(part.utf8(), "ell");

    // Neither a position nor the -1 that means not found, so a call that wrote nothing would be
    // noticed.
    int64_t index = -5;
    const GDExtensionConstTypePtr find_args[] = {&l, &zero};
    method(GDEXTENSION_VARIANT_TYPE_STRING, "find")(&hello, find_args, &index, 2);
    // Counting from 0, h is at 0, e at 1 and the first l at 2.
    EXPECT_EQ(index, 2);

    GDExtensionBool begins = 0;
    const GDExtensionConstTypePtr begins_args[] = {&he};
    method(GDEXTENSION_VARIANT_TYPE_STRING, "begins_with")(&hello, begins_args, &begins, 1);
    EXPECT_EQ(begins, 1);

    PackedStringArray parts;
    // The middle slot, 0, says that empty parts are dropped. "hello,,world" then gives "hello" and
    // "world"; with empty parts kept there would be three, and the one at index 1 would be empty.
    const GDExtensionConstTypePtr split_args[] = {&comma, &no, &zero};
    method(GDEXTENSION_VARIANT_TYPE_STRING, "split")(&hello, split_args, &parts, 3);
    // An ASSERT, because the next line reads index 1.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].utf8(), "world");

    // The static num_int64(255, 16, true) has no base value.
    const int64_t number = 255, base = 16;
    const GDExtensionBool capital = 1;
    const GDExtensionConstTypePtr num_args[] = {&number, &base, &capital};
    String hex;
    method(GDEXTENSION_VARIANT_TYPE_STRING, "num_int64")(nullptr, num_args, &hex, 3);
    // 255 is 15 * 16 + 15, so two digits of 15 each, in capitals because the third argument is 1.
    EXPECT_EQ(hex.utf8(), "FF");

    // A StringName answers with its text.
    StringName name = StringName::from_latin1("node_name");
    int64_t length = 0;
    method(GDEXTENSION_VARIANT_TYPE_STRING_NAME, "length")(&name, nullptr, &length, 0);
    // Four letters, an underscore and four letters make 9.
    EXPECT_EQ(length, 9);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
}

// A method may be in the table without being implemented. Its lookup succeeds, so a binding can
// load, and the complaint comes at the call.
TEST_F(BuiltinsTest, AStubReportsItselfAndLeavesTheResult) {
    const GDExtensionPtrBuiltInMethod bigrams = method(GDEXTENSION_VARIANT_TYPE_STRING, "bigrams");
    ASSERT_NE(bigrams, nullptr);
    String text = String::from_utf8("abc");
    // Starts with one element, so that a result left alone can be told from one that was emptied.
    PackedStringArray result{String::from_utf8("kept")};
    bigrams(&text, nullptr, &result, 0);
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].utf8(), "kept");
    // Exactly one line, which also shows that the lookup itself did not complain.
    EXPECT_EQ(engine.error_lines(),
              std::vector<std::string>{"ERROR: String.bigrams is not supported by this host"});
}

// Utility functions differ from the methods above: there is no base value, and print takes its
// arguments as pointers to Variants, not to plain typed values.
TEST_F(BuiltinsTest, PrintMakesOneLineOfItsArguments) {
    const StringName print = StringName::from_latin1("print");
    const GDExtensionPtrUtilityFunction function = get_utility(&print, 2648703342);
    ASSERT_NE(function, nullptr);
    const Variant a(String::from_utf8("a")), b(int64_t{1}), c(2.5);
    Array list{Variant(int64_t{1}), Variant(String::from_utf8("x"))};
    const Variant d(list);
    const GDExtensionConstTypePtr args[] = {&a, &b, &c, &d};
    // print has no result to give, but the call has a slot for one.
    Variant ignored;
    function(&ignored, args, 4);
    // The pieces are a, 1, 2.5 and [1, "x"], joined without a separator. A string is printed bare
    // as an argument but quoted inside an array.
    EXPECT_EQ(engine.printed_lines(), std::vector<std::string>{"a12.5[1, \"x\"]"});
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
}

// An evaluator takes pointers to the left operand, the right operand and the result. Comparisons
// write a GDExtensionBool, while adding and formatting write a String, so the result variable must
// fit the operator.
TEST_F(BuiltinsTest, OperatorsOnStringsAndArrays) {
    // Two strings of the same text are made separately, so that equality is asked of two objects
    // and not of one object with itself.
    const String ab = String::from_utf8("ab"), ab2 = String::from_utf8("ab"),
                 cd = String::from_utf8("cd");
    // Neither 0 nor 1, so the first comparison must really write its answer.
    GDExtensionBool equal = 7;
    op(GDEXTENSION_VARIANT_OP_EQUAL, GDEXTENSION_VARIANT_TYPE_STRING,
       GDEXTENSION_VARIANT_TYPE_STRING)(&ab, &ab2, &equal);
    EXPECT_EQ(equal, 1);
    op(GDEXTENSION_VARIANT_OP_NOT_EQUAL, GDEXTENSION_VARIANT_TYPE_STRING,
       GDEXTENSION_VARIANT_TYPE_STRING)(&ab, &ab2, &equal);
    EXPECT_EQ(equal, 0);

    String sum;
    op(GDEXTENSION_VARIANT_OP_ADD, GDEXTENSION_VARIANT_TYPE_STRING,
       GDEXTENSION_VARIANT_TYPE_STRING)(&ab, &cd, &sum);
    EXPECT_EQ(sum.utf8(), "abcd");

    const String format = String::from_utf8("%s-%d");
    const Array values{Variant(String::from_utf8("x")), Variant(int64_t{42})};
    String formatted;
    // With a String on the left this operator formats. The array supplies the values in order: %s
    // takes "x" and %d takes 42, which gives "x-42".
    op(GDEXTENSION_VARIANT_OP_MODULE, GDEXTENSION_VARIANT_TYPE_STRING,
       GDEXTENSION_VARIANT_TYPE_ARRAY)(&format, &values, &formatted);
    EXPECT_EQ(formatted.utf8(), "x-42");

    const StringName name = StringName::from_latin1("ab");
    op(GDEXTENSION_VARIANT_OP_EQUAL, GDEXTENSION_VARIANT_TYPE_STRING,
       GDEXTENSION_VARIANT_TYPE_STRING_NAME)(&ab, &name, &equal);
    EXPECT_EQ(equal, 1);

    // Arrays compare element-wise; a Variant right operand (NIL in the table) too.
    const Array left{Variant(int64_t{1}), Variant(ab)};
    const Array same{Variant(int64_t{1}), Variant(ab2)};
    // Differs from left both in length and in its first element.
    const Array other{Variant(int64_t{2})};
    op(GDEXTENSION_VARIANT_OP_EQUAL, GDEXTENSION_VARIANT_TYPE_ARRAY,
       GDEXTENSION_VARIANT_TYPE_ARRAY)(&left, &same, &equal);
    EXPECT_EQ(equal, 1);
    op(GDEXTENSION_VARIANT_OP_NOT_EQUAL, GDEXTENSION_VARIANT_TYPE_ARRAY,
       GDEXTENSION_VARIANT_TYPE_ARRAY)(&left, &other, &equal);
    EXPECT_EQ(equal, 1);
    const Variant nil;
    // The right operand is passed as a pointer to a Variant here, not to an Array. A nil Variant
    // does not equal an array, and as equal holds 1 from the comparison before, the 0 must have
    // been written.
    op(GDEXTENSION_VARIANT_OP_EQUAL, GDEXTENSION_VARIANT_TYPE_ARRAY, GDEXTENSION_VARIANT_TYPE_NIL)(
        &left, &nil, &equal);
    EXPECT_EQ(equal, 0);

    const PackedInt32Array p1{1, 2}, p2{1, 2};
    op(GDEXTENSION_VARIANT_OP_EQUAL, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY,
       GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY)(&p1, &p2, &equal);
    EXPECT_EQ(equal, 1);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
}

// A constructor from the table builds its value in raw memory, and the matching destructor ends
// it. The byte buffers below are not cleaned up by the compiler, so each constructor call needs
// its one destructor call.
TEST_F(BuiltinsTest, ConstructorsConvertAndDestructorsRelease) {
    // String from StringName (index 2) and StringName from String (index 2).
    const StringName name = StringName::from_latin1("abc");
    // Plain bytes and not a String, because the constructor starts a new object here. An existing
    // one would be overwritten without being released.
    alignas(8) unsigned char string_storage[sizeof(String)];
    const GDExtensionConstTypePtr from_name[] = {&name};
    get_constructor(GDEXTENSION_VARIANT_TYPE_STRING, 2)(string_storage, from_name);
    // The buffer is declared as bytes; std::launder gives a pointer through which the String now
    // living in it may be used.
    String *text = std::launder(reinterpret_cast<String *>(string_storage));
    EXPECT_EQ(text->utf8(), "abc");

    alignas(8) unsigned char name_storage[sizeof(StringName)];
    // The String built above is the source here, so it may not be destroyed before the StringName
    // has been made from it.
    const GDExtensionConstTypePtr from_text[] = {text};
    get_constructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME, 2)(name_storage, from_text);
    EXPECT_TRUE(*std::launder(reinterpret_cast<StringName *>(name_storage)) == name);
    get_destructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME)(name_storage);
    get_destructor(GDEXTENSION_VARIANT_TYPE_STRING)(string_storage);

    // The typed-array constructor: Array(base, type, class_name, script).
    const Array base{Variant(int64_t{5})};
    // The element type travels as an integer argument, hence an int64_t and not the enum.
    const int64_t int_type = GDEXTENSION_VARIANT_TYPE_INT;
    // For a builtin element type there is no class and no script, yet both slots still have to
    // point at real, empty values.
    const StringName no_class;
    const Variant no_script;
    const GDExtensionConstTypePtr typed_args[] = {&base, &int_type, &no_class, &no_script};
    alignas(8) unsigned char array_storage[sizeof(Array)];
    get_constructor(GDEXTENSION_VARIANT_TYPE_ARRAY, 2)(array_storage, typed_args);
    Array *typed = std::launder(reinterpret_cast<Array *>(array_storage));
    EXPECT_EQ(typed->get_typed_builtin(), GDEXTENSION_VARIANT_TYPE_INT);
    // The 5 in base already is an int, so it is taken over into the typed array.
    EXPECT_EQ(typed->size(), 1);
    get_destructor(GDEXTENSION_VARIANT_TYPE_ARRAY)(array_storage);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());
}

TEST_F(BuiltinsTest, ArrayAndPackedArrayMethods) {
    Array array;
    const Variant item(String::from_utf8("x"));
    const GDExtensionConstTypePtr append_args[] = {&item};
    // An Array holds Variants, so the argument is a pointer to one. The result slot is null
    // because append gives nothing back; push_back is called the same way.
    method(GDEXTENSION_VARIANT_TYPE_ARRAY, "append")(&array, append_args, nullptr, 1);
    method(GDEXTENSION_VARIANT_TYPE_ARRAY, "push_back")(&array, append_args, nullptr, 1);
    int64_t size = 0;
    method(GDEXTENSION_VARIANT_TYPE_ARRAY, "size")(&array, nullptr, &size, 0);
    EXPECT_EQ(size, 2);

    // duplicate(false) gives contents of its own.
    Array copy;
    const GDExtensionBool shallow = 0;
    const GDExtensionConstTypePtr duplicate_args[] = {&shallow};
    method(GDEXTENSION_VARIANT_TYPE_ARRAY, "duplicate")(&array, duplicate_args, &copy, 1);
    // Emptying the original is the proof of the copy: if both shared their contents, copy would
    // have lost its two elements as well.
    method(GDEXTENSION_VARIANT_TYPE_ARRAY, "clear")(&array, nullptr, nullptr, 0);
    EXPECT_EQ(array.size(), 0);
    EXPECT_EQ(copy.size(), 2);

    PackedInt32Array packed;
    // The elements are stored as 32-bit integers, but they are passed and read back in int64_t
    // slots, like other integers.
    const int64_t value = 7, index = 0, other = 9;
    const GDExtensionConstTypePtr push_args[] = {&value};
    // Starts as 1 so that the expected 0 must have been written.
    GDExtensionBool pushed = 1;
    method(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "push_back")(&packed, push_args, &pushed,
                                                                     1);
    EXPECT_EQ(pushed, 0);  // as the engine's Vector::push_back: true only when it failed
    EXPECT_EQ(packed.size(), 1);
    const GDExtensionConstTypePtr set_args[] = {&index, &other};
    method(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "set")(&packed, set_args, nullptr, 2);
    int64_t got = 0;
    const GDExtensionConstTypePtr get_args[] = {&index};
    method(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "get")(&packed, get_args, &got, 1);
    EXPECT_EQ(got, 9);
    GDExtensionBool has = 1;
    // push_args still points at the 7, which set has just replaced with 9, so the answer is 0. has
    // starts as 1 to show that it was written.
    method(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "has")(&packed, push_args, &has, 1);
    EXPECT_EQ(has, 0);
    // Checked at this point because the next call adds an error line on purpose.
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>());

    // Out of range: an error line, the result left as it was.
    const int64_t far = 5;
    const GDExtensionConstTypePtr far_args[] = {&far};
    // got still held the 9 from the read above; -1 makes it plain that the refused read left the
    // slot alone.
    got = -1;
    method(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, "get")(&packed, far_args, &got, 1);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(engine.error_lines(),
              std::vector<std::string>{"ERROR: Index p_index = 5 is out of bounds (size() = 1)."});
}

}  // namespace
