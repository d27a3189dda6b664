// The interface table behind Engine::get_proc_address and the value-side interface functions,
// called through their typed pointers as an extension calls them.
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using orvane::engine::Engine;
using orvane::engine::EngineOptions;
namespace values = orvane::engine::values;

// Every interface function godot-cpp 4.4.1 loads when a library initialises (print_error first,
// then its load list in order). Each must be answered, or such a library refuses to load.
const char *const kGodotCppLoads[] = {
    "print_error",
    "get_godot_version",
    "mem_alloc",
    "mem_realloc",
    "mem_free",
    "print_error_with_message",
    "print_warning",
    "print_warning_with_message",
    "print_script_error",
    "print_script_error_with_message",
    "get_native_struct_size",
    "variant_new_copy",
    "variant_new_nil",
    "variant_destroy",
    "variant_call",
    "variant_call_static",
    "variant_evaluate",
    "variant_set",
    "variant_set_named",
    "variant_set_keyed",
    "variant_set_indexed",
    "variant_get",
    "variant_get_named",
    "variant_get_keyed",
    "variant_get_indexed",
    "variant_iter_init",
    "variant_iter_next",
    "variant_iter_get",
    "variant_hash",
    "variant_recursive_hash",
    "variant_hash_compare",
    "variant_booleanize",
    "variant_duplicate",
    "variant_stringify",
    "variant_get_type",
    "variant_has_method",
    "variant_has_member",
    "variant_has_key",
    "variant_get_object_instance_id",
    "variant_get_type_name",
    "variant_can_convert",
    "variant_can_convert_strict",
    "get_variant_from_type_constructor",
    "get_variant_to_type_constructor",
    "variant_get_ptr_internal_getter",
    "variant_get_ptr_operator_evaluator",
    "variant_get_ptr_builtin_method",
    "variant_get_ptr_constructor",
    "variant_get_ptr_destructor",
    "variant_construct",
    "variant_get_ptr_setter",
    "variant_get_ptr_getter",
    "variant_get_ptr_indexed_setter",
    "variant_get_ptr_indexed_getter",
    "variant_get_ptr_keyed_setter",
    "variant_get_ptr_keyed_getter",
    "variant_get_ptr_keyed_checker",
    "variant_get_constant_value",
    "variant_get_ptr_utility_function",
    "string_new_with_latin1_chars",
    "string_new_with_utf8_chars",
    "string_new_with_utf16_chars",
    "string_new_with_utf32_chars",
    "string_new_with_wide_chars",
    "string_new_with_latin1_chars_and_len",
    "string_new_with_utf8_chars_and_len",
    "string_new_with_utf8_chars_and_len2",
    "string_new_with_utf16_chars_and_len",
    "string_new_with_utf16_chars_and_len2",
    "string_new_with_utf32_chars_and_len",
    "string_new_with_wide_chars_and_len",
    "string_to_latin1_chars",
    "string_to_utf8_chars",
    "string_to_utf16_chars",
    "string_to_utf32_chars",
    "string_to_wide_chars",
    "string_operator_index",
    "string_operator_index_const",
    "string_operator_plus_eq_string",
    "string_operator_plus_eq_char",
    "string_operator_plus_eq_cstr",
    "string_operator_plus_eq_wcstr",
    "string_operator_plus_eq_c32str",
    "string_resize",
    "string_name_new_with_latin1_chars",
    "xml_parser_open_buffer",
    "file_access_store_buffer",
    "file_access_get_buffer",
    "worker_thread_pool_add_native_group_task",
    "worker_thread_pool_add_native_task",
    "packed_byte_array_operator_index",
    "packed_byte_array_operator_index_const",
    "packed_color_array_operator_index",
    "packed_color_array_operator_index_const",
    "packed_float32_array_operator_index",
    "packed_float32_array_operator_index_const",
    "packed_float64_array_operator_index",
    "packed_float64_array_operator_index_const",
    "packed_int32_array_operator_index",
    "packed_int32_array_operator_index_const",
    "packed_int64_array_operator_index",
    "packed_int64_array_operator_index_const",
    "packed_string_array_operator_index",
    "packed_string_array_operator_index_const",
    "packed_vector2_array_operator_index",
    "packed_vector2_array_operator_index_const",
    "packed_vector3_array_operator_index",
    "packed_vector3_array_operator_index_const",
    "packed_vector4_array_operator_index",
    "packed_vector4_array_operator_index_const",
    "array_operator_index",
    "array_operator_index_const",
    "array_ref",
    "array_set_typed",
    "dictionary_operator_index",
    "dictionary_operator_index_const",
    "dictionary_set_typed",
    "object_method_bind_call",
    "object_method_bind_ptrcall",
    "object_destroy",
    "global_get_singleton",
    "object_get_instance_binding",
    "object_set_instance_binding",
    "object_free_instance_binding",
    "object_set_instance",
    "object_get_class_name",
    "object_cast_to",
    "object_get_instance_from_id",
    "object_get_instance_id",
    "object_has_script_method",
    "object_call_script_method",
    "callable_custom_create2",
    "callable_custom_get_userdata",
    "ref_get_object",
    "ref_set_object",
    "script_instance_create3",
    "placeholder_script_instance_create",
    "placeholder_script_instance_update",
    "classdb_construct_object2",
    "classdb_get_method_bind",
    "classdb_get_class_tag",
    "classdb_register_extension_class4",
    "classdb_register_extension_class_method",
    "classdb_register_extension_class_virtual_method",
    "classdb_register_extension_class_integer_constant",
    "classdb_register_extension_class_property",
    "classdb_register_extension_class_property_indexed",
    "classdb_register_extension_class_property_group",
    "classdb_register_extension_class_property_subgroup",
    "classdb_register_extension_class_signal",
    "classdb_unregister_extension_class",
    "get_library_path",
    "editor_add_plugin",
    "editor_remove_plugin",
    "editor_help_load_xml_from_utf8_chars",
    "editor_help_load_xml_from_utf8_chars_and_len",
    "image_ptrw",
    "image_ptr",
};

// The names older bindings (and ours) fetch besides.
const char *const kOlderNames[] = {
    "classdb_construct_object",
    "classdb_register_extension_class",
    "classdb_register_extension_class2",
    "classdb_register_extension_class3",
    "string_new_with_utf8_chars_and_len",
    "string_new_with_utf16_chars_and_len",
    "string_name_new_with_utf8_chars",
    "string_name_new_with_utf8_chars_and_len",
    "script_instance_create",
    "script_instance_create2",
    "callable_custom_create",
    "object_get_script_instance",
};

// Looks a name up in the interface table and casts the answer to F. Nothing checks that F fits the
// name, so the caller must pair the two correctly. A failed lookup comes back as a null pointer of
// type F, which must not be called.
template <typename F>
F fetch(const char *p_name) {
    return reinterpret_cast<F>(Engine::get_proc_address(p_name));
}

// Looks for p_text anywhere within a captured error line, so a test names only the part of the
// message it cares about. A match may stem from an earlier call of the same test, unless
// clear_captured ran in between.
bool has_error_containing(const Engine &p_engine, const std::string &p_text) {
    for (const std::string &line : p_engine.error_lines()) {
        if (line.find(p_text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// GoogleTest builds a new fixture object for each test, so error lines caught in one test do not
// count in another.
class InterfaceTest : public ::testing::Test {
protected:
    // Outlives the locals of a test body, so slots and values there are destroyed while the engine
    // still exists.
    Engine engine;
};

// Tests the lookup alone: no function is called, so a name answered by a stub passes as well.
TEST_F(InterfaceTest, AnswersEveryNameGodotCppLoads) {
    for (const char *name : kGodotCppLoads) {
        EXPECT_NE(Engine::get_proc_address(name), nullptr) << name;
    }
    for (const char *name : kOlderNames) {
        EXPECT_NE(Engine::get_proc_address(name), nullptr) << name;
    }
    // A failed lookup leaves an error line, so an empty list shows that no name was reported as a
    // miss.
    EXPECT_TRUE(engine.error_lines().empty());
}

// A failed lookup answers null and puts the wanted name in the error text, which tells a reader
// what the extension asked for.
TEST_F(InterfaceTest, UnknownNameIsNullWithAnError) {
    EXPECT_EQ(Engine::get_proc_address("no_such_function"), nullptr);
    EXPECT_TRUE(has_error_containing(engine, "no_such_function"));
    // A null name gets a null answer too; whether that is reported is left unchecked.
    EXPECT_EQ(Engine::get_proc_address(nullptr), nullptr);
}

// Calls four functions that the host answers without supporting them. Such a stub must accept its
// full signature, report its own name and, where the result is checked, give back 0 or null.
TEST_F(InterfaceTest, StubsReportTheirNameAndReturnNeutralValues) {
    const int64_t xml = fetch<GDExtensionInterfaceXmlParserOpenBuffer>("xml_parser_open_buffer")(
        nullptr, nullptr, 0);
    EXPECT_EQ(xml, 0);
    EXPECT_EQ(fetch<GDExtensionInterfaceImagePtrw>("image_ptrw")(nullptr), nullptr);
    EXPECT_EQ(fetch<GDExtensionInterfaceScriptInstanceCreate3>("script_instance_create3")(nullptr,
                                                                                          nullptr),
              nullptr);
    // The result is dropped here; only the report is checked, in the loop below.
    fetch<GDExtensionInterfaceWorkerThreadPoolAddNativeTask>("worker_thread_pool_add_native_task")(
        nullptr, nullptr, nullptr, false, nullptr);
    // The searched text starts with the function's name, so the message of one stub cannot stand
    // in for that of another.
    for (const char *name : {"xml_parser_open_buffer", "image_ptrw", "script_instance_create3",
                             "worker_thread_pool_add_native_task"}) {
        EXPECT_TRUE(
            has_error_containing(engine, std::string(name) + " is not supported by this host"))
            << name;
    }
}

// Builds its own Engine instead of using the fixture, because the withheld names are handed over
// in the options at construction.
TEST(InterfaceWithholding, WithheldNameIsNullButTheHostKeepsIt) {
    EngineOptions options;
    options.withheld_functions = {"string_resize", "variant_new_copy"};
    Engine engine(options);
    EXPECT_EQ(Engine::get_proc_address("string_resize"), nullptr);
    EXPECT_EQ(Engine::get_proc_address("variant_new_copy"), nullptr);
    // A name outside the list is still answered: withholding works name by name.
    EXPECT_NE(Engine::get_proc_address("variant_destroy"), nullptr);
    // find_host_function looks past the withheld list, so the host can reach a function that an
    // extension is refused.
    EXPECT_NE(orvane::engine::interface::find_host_function("variant_new_copy"), nullptr);
    // A stub does not count as a host function, although get_proc_address answers the same name in
    // the test above.
    EXPECT_EQ(orvane::engine::interface::find_host_function("xml_parser_open_buffer"), nullptr);
}

// 8 bytes of String storage, as a plug-in hands them over; destroyed afterwards.
struct StringSlot {
    // Raw storage with no String in it at first: an interface function builds the value here in
    // place.
    alignas(8) unsigned char bytes[sizeof(values::String)];
    // To be set right after an interface function has built the String. The destructor relies on
    // it: while it is false the bytes hold no object, and destroying one would work on
    // uninitialised storage.
    bool live = false;
    void *ptr() { return bytes; }
    // The String was created in a byte array by other code, and std::launder gives a pointer to
    // that object. Call this only once a String has been built.
    values::String &get() { return *std::launder(reinterpret_cast<values::String *>(bytes)); }
    // Runs at scope exit, also when a failed ASSERT leaves the test early, so a live String is
    // released however the test ends.
    ~StringSlot() {
        if (live) {
            get().~String();
        }
    }
};

// Compares by code point, so the expected text can be a U literal whatever encoding the input had.
// The slot must already hold a String.
std::u32string code_points(StringSlot &p_slot) {
    return p_slot.get().utf32();
}

// Drives the string constructors from one table: each case builds a String in raw storage, then
// its code points and its error code are compared.
TEST_F(InterfaceTest, StringsFromEveryEncoding) {
    struct Case {
        const char *what;
        // Hides functions of different signatures behind one call that takes the String storage.
        // Where the function returns nothing, the lambda supplies a 0, so the loop can check the
        // cases alike.
        std::function<int64_t(void *)> make;  // returns the error code where there is one
        std::u32string expected;
        int64_t expected_error;
    };
    const auto utf8 =
        fetch<GDExtensionInterfaceStringNewWithUtf8Chars>("string_new_with_utf8_chars");
    // This form returns an error code, as does the UTF-16 one below; the other constructors
    // fetched here return nothing.
    const auto utf8_len2 = fetch<GDExtensionInterfaceStringNewWithUtf8CharsAndLen2>(
        "string_new_with_utf8_chars_and_len2");
    const auto latin1 = fetch<GDExtensionInterfaceStringNewWithLatin1CharsAndLen>(
        "string_new_with_latin1_chars_and_len");
    // A surrogate pair is joined into one code point. In hex, D83D contributes 3D shifted left by
    // ten bits, F400, and DE00 contributes 200, so 10000 + F400 + 200 = 1F600. A high half with no
    // low half after it becomes U+FFFD and gives an error code.
    const auto utf16 = fetch<GDExtensionInterfaceStringNewWithUtf16CharsAndLen2>(
        "string_new_with_utf16_chars_and_len2");
    const auto utf32 = fetch<GDExtensionInterfaceStringNewWithUtf32CharsAndLen>(
        "string_new_with_utf32_chars_and_len");
    const auto wide =
        fetch<GDExtensionInterfaceStringNewWithWideChars>("string_new_with_wide_chars");
    const auto wide_len = fetch<GDExtensionInterfaceStringNewWithWideCharsAndLen>(
        "string_new_with_wide_chars_and_len");
    // The length decides how far the input is read: 3 keeps the NUL inside "a\0b" and gives three
    // code points, while -1 stops at the first NUL, so "ab\0c" gives "ab". The byte FF, which
    // cannot occur in UTF-8, becomes U+FFFD; an error code is returned, yet the z after it is
    // still converted.
    const std::vector<Case> cases = {
        {"utf8",
         [&](void *p) {
             utf8(p, "h\xC3\xA9llo");
             return int64_t(0);
         },
         U"h\u00E9llo", 0},
        {"utf8 NUL kept", [&](void *p) { return utf8_len2(p, "a\0b", 3); },
         std::u32string(U"a\0b", 3), 0},
        {"utf8 up to NUL", [&](void *p) { return utf8_len2(p, "ab\0c", -1); }, U"ab", 0},
        {"utf8 invalid", [&](void *p) { return utf8_len2(p, "a\xFFz", 3); }, U"a\uFFFDz", 30},
        {"latin1",
         [&](void *p) {
             // The 4 counts bytes. A Latin-1 byte is the code point of the same number, so E9
             // becomes U+00E9.
             latin1(p, "caf\xE9", 4);
             return int64_t(0);
         },
         U"caf\u00E9", 0},
        {"utf16 pair", [&](void *p) { return utf16(p, u"x\xD83D\xDE00", 3, true); }, U"x\U0001F600",
         0},
        {"utf16 lone", [&](void *p) { return utf16(p, u"\xD83Dx", 2, true); }, U"\uFFFDx", 30},
        {"utf32",
         [&](void *p) {
             // The 2 counts UTF-32 units, one for each code point: the emoji and the z.
             utf32(p, U"\U0001F600z", 2);
             return int64_t(0);
         },
         U"\U0001F600z", 0},
        {"wide",
         [&](void *p) {
             // No length is passed, so the text is read up to its terminator. U+00E9 fits in one
             // unit of either width of wchar_t.
             wide(p, L"w\u00E9");
             return int64_t(0);
         },
         U"w\u00E9", 0},
        // A surrogate pair in UTF-16 (Windows), one unit in UTF-32: one code point either way.
        {"wide beyond the BMP",
         [&](void *p) {
             wide(p, L"\U0001F600z");
             return int64_t(0);
         },
         U"\U0001F600z", 0},
        {"wide with length",
         [&](void *p) {
             // The length counts wchar_t units. With 2-byte units the emoji takes two, so 2 + 1 =
             // 3 ends after the z; with 4-byte units 1 + 1 = 2 does. Either way the ! lies beyond
             // the length and must be missing from the result.
             wide_len(p, L"\U0001F600z!", sizeof(wchar_t) == 2 ? 3 : 2);
             return int64_t(0);
         },
         U"\U0001F600z", 0},
    };
    for (const Case &test : cases) {
        // A new slot per case, because the constructors expect storage that holds no String yet.
        StringSlot slot;
        const int64_t error = test.make(slot.ptr());
        slot.live = true;
        EXPECT_EQ(code_points(slot), test.expected) << test.what;
        EXPECT_EQ(error, test.expected_error) << test.what;
    }
}

// The result is the length of the whole converted text, whatever the limit. A caller can therefore
// ask with a null buffer and limit 0, allocate that much and call again to get the text.
TEST_F(InterfaceTest, ToCharsReturnsTheFullLengthAndWritesAtMostTheLimit) {
    StringSlot slot;
    // The three characters take 1, 2 and 4 bytes in UTF-8 but 1, 1 and 2 units in UTF-16, so a
    // length counted in the wrong unit shows up.
    fetch<GDExtensionInterfaceStringNewWithUtf32Chars>("string_new_with_utf32_chars")(
        slot.ptr(), U"h\u00E9\U0001F600");
    slot.live = true;
    const auto to_utf8 = fetch<GDExtensionInterfaceStringToUtf8Chars>("string_to_utf8_chars");
    const auto to_utf16 = fetch<GDExtensionInterfaceStringToUtf16Chars>("string_to_utf16_chars");
    const auto to_utf32 = fetch<GDExtensionInterfaceStringToUtf32Chars>("string_to_utf32_chars");
    const auto to_latin1 = fetch<GDExtensionInterfaceStringToLatin1Chars>("string_to_latin1_chars");

    EXPECT_EQ(to_utf8(slot.ptr(), nullptr, 0), 7);  // 1 + 2 + 4 bytes
    char bytes[8];
    // Filled with # so that a byte written beyond the limit, such as a terminator, is seen.
    std::memset(bytes, '#', sizeof(bytes));
    // A limit of 3 holds the h and both bytes of the é but nothing of the emoji; the result is
    // still 7.
    EXPECT_EQ(to_utf8(slot.ptr(), bytes, 3), 7);
    EXPECT_EQ(std::string(bytes, 8), "h\xC3\xA9#####");  // no terminator added
    EXPECT_EQ(to_utf8(slot.ptr(), bytes, 8), 7);
    EXPECT_EQ(std::string(bytes, 7), "h\xC3\xA9\xF0\x9F\x98\x80");

    char16_t units[4] = {u'#', u'#', u'#', u'#'};
    // The limit counts units, not bytes: 1 + 1 + 2 = 4 fills the buffer exactly.
    EXPECT_EQ(to_utf16(slot.ptr(), units, 4), 4);
    EXPECT_EQ(std::u16string(units, 4), u"h\u00E9\xD83D\xDE00");
    char32_t points[2] = {U'#', U'#'};
    // With a limit of 1 the second element has to keep its #, while the result still counts all 3
    // code points.
    EXPECT_EQ(to_utf32(slot.ptr(), points, 1), 3);
    EXPECT_EQ(points[0], U'h');
    EXPECT_EQ(points[1], U'#');
    char latin[2];
    // The limit of 2 ends before the emoji, which has no Latin-1 form but still counts as one
    // character in the result of 3.
    EXPECT_EQ(to_latin1(slot.ptr(), latin, 2), 3);
    EXPECT_EQ(std::string(latin, 2), "h\xE9");

    // Wide: the units of the system's wchar_t (UTF-16 on Windows, with a surrogate pair).
    const auto to_wide = fetch<GDExtensionInterfaceStringToWideChars>("string_to_wide_chars");
    // The compiler encodes this literal in the platform's own wchar_t, so its size is the expected
    // number of units, terminator not counted.
    const std::wstring expected_wide = L"h\u00E9\U0001F600";
    const auto wide_units = static_cast<int64_t>(expected_wide.size());
    EXPECT_EQ(wide_units, sizeof(wchar_t) == 2 ? 4 : 3);
    // Room for the longer form of 4 units. Where 3 are enough, the last one is left out of the
    // comparison.
    wchar_t wide[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(to_wide(slot.ptr(), wide, 4), wide_units);
    EXPECT_EQ(std::wstring(wide, static_cast<size_t>(wide_units)), expected_wide);
}

TEST_F(InterfaceTest, StringIndexPointsIntoAnUnsharedBuffer) {
    StringSlot slot;
    fetch<GDExtensionInterfaceStringNewWithLatin1Chars>("string_new_with_latin1_chars")(slot.ptr(),
                                                                                        "abc");
    slot.live = true;
    // Taken before the mutable pointer is asked for: if the two still shared a buffer at the write
    // below, this copy would turn into aXc as well.
    const values::String copy = slot.get();
    const auto index = fetch<GDExtensionInterfaceStringOperatorIndex>("string_operator_index");
    const auto index_const =
        fetch<GDExtensionInterfaceStringOperatorIndexConst>("string_operator_index_const");
    char32_t *second = index(slot.ptr(), 1);
    ASSERT_NE(second, nullptr);
    *second = U'X';
    EXPECT_EQ(code_points(slot), U"aXc");
    EXPECT_EQ(copy.utf32(), U"abc");
    // Index 3 is one past the last character of the text and still valid, as it is the terminator.
    // Index 4 is the first one outside the buffer.
    ASSERT_NE(index_const(slot.ptr(), 3), nullptr);
    EXPECT_EQ(*index_const(slot.ptr(), 3), U'\0');
    // Has to stand before the two failing calls below, which add error lines.
    EXPECT_TRUE(engine.error_lines().empty());
    EXPECT_EQ(index_const(slot.ptr(), 4), nullptr);
    // A negative index is refused here, while the indexed getter for String, tested further down,
    // counts it from the end.
    EXPECT_EQ(index(slot.ptr(), -1), nullptr);
    EXPECT_TRUE(has_error_containing(engine, "out of bounds"));
}

// Fills a String through its raw buffer, then appends to it, to show that the length follows from
// the size given to string_resize.
TEST_F(InterfaceTest, StringResizeCountsTheTerminator) {
    StringSlot slot;
    fetch<GDExtensionInterfaceStringNewWithUtf8Chars>("string_new_with_utf8_chars")(slot.ptr(), "");
    slot.live = true;
    // A size of 3 is two characters and the terminator. The ASSERT stops the test if resizing
    // fails, since the writes below would then fall outside the buffer.
    ASSERT_EQ(fetch<GDExtensionInterfaceStringResize>("string_resize")(slot.ptr(), 3), 0);
    // Fetched after the resize, because growing a buffer can move it. One pointer serves for the
    // three writes, as the characters lie next to each other.
    char32_t *text =
        fetch<GDExtensionInterfaceStringOperatorIndex>("string_operator_index")(slot.ptr(), 0);
    ASSERT_NE(text, nullptr);
    text[0] = U'o';
    text[1] = U'k';
    // The caller writes the terminator itself; it takes the third place and is not part of the
    // text read back.
    text[2] = U'\0';
    EXPECT_EQ(code_points(slot), U"ok");
    // Appending must start at the old terminator: the result is ok! and not ok, a NUL and then the
    // exclamation mark.
    fetch<GDExtensionInterfaceStringOperatorPlusEqCstr>("string_operator_plus_eq_cstr")(slot.ptr(),
                                                                                        "!");
    EXPECT_EQ(code_points(slot), U"ok!");
}

TEST_F(InterfaceTest, PackedArrayIndexOutOfRangeIsNullWithAnError) {
    alignas(8) unsigned char bytes[sizeof(values::PackedInt32Array)];
    // Placement new puts the array into the bytes whose address the interface functions receive.
    // Nothing destroys it by itself, hence the destructor call at the end.
    auto *array = new (bytes) values::PackedInt32Array({7, 8});
    // A copy from before the write, to show that the mutable pointer leads to storage of the first
    // array alone.
    const values::PackedInt32Array copy = *array;
    const auto index = fetch<GDExtensionInterfacePackedInt32ArrayOperatorIndex>(
        "packed_int32_array_operator_index");
    const auto index_const = fetch<GDExtensionInterfacePackedInt32ArrayOperatorIndexConst>(
        "packed_int32_array_operator_index_const");
    int32_t *second = index(bytes, 1);
    ASSERT_NE(second, nullptr);
    *second = 80;
    EXPECT_EQ((*array)[1], 80);
    EXPECT_EQ(copy[1], 8);  // a write through the pointer changes no copy
    EXPECT_EQ(*index_const(bytes, 0), 7);
    EXPECT_TRUE(engine.error_lines().empty());
    // With two elements, 2 is the first index out of range. The message searched for below comes
    // from this call, not from the one with -1.
    EXPECT_EQ(index(bytes, 2), nullptr);
    // The const form also refuses a negative index instead of counting from the end.
    EXPECT_EQ(index_const(bytes, -1), nullptr);
    EXPECT_TRUE(has_error_containing(engine, "index 2 is out of bounds"));
    array->~PackedArray();
}

// Writes through the pointers that the index functions return and reads back with the containers'
// own methods, so the pointers must lead into the container and not to a copy.
TEST_F(InterfaceTest, ArrayAndDictionaryIndexing) {
    alignas(8) unsigned char array_bytes[sizeof(values::Array)];
    auto *array = new (array_bytes) values::Array({values::Variant(1), values::Variant(2)});
    const auto index = fetch<GDExtensionInterfaceArrayOperatorIndex>("array_operator_index");
    auto *first = static_cast<values::Variant *>(index(array_bytes, 0));
    ASSERT_NE(first, nullptr);
    *first = values::Variant(10);
    EXPECT_EQ(array->get(0).to_int(), 10);
    EXPECT_EQ(index(array_bytes, 2), nullptr);
    EXPECT_TRUE(has_error_containing(engine, "index 2 is out of bounds"));

    alignas(8) unsigned char other_bytes[sizeof(values::Array)];
    auto *other = new (other_bytes) values::Array();
    // Makes the second Array refer to the data of the first. The is_same check asks for that
    // shared identity, not just for equal elements.
    fetch<GDExtensionInterfaceArrayRef>("array_ref")(other_bytes, array_bytes);
    EXPECT_TRUE(other->is_same(*array));
    // Both handles were made by placement new, so each needs its own destructor call although they
    // refer to one array.
    other->~Array();
    array->~Array();

    alignas(8) unsigned char dictionary_bytes[sizeof(values::Dictionary)];
    auto *dictionary = new (dictionary_bytes) values::Dictionary();
    const values::Variant key(values::String::from_utf8("k"));
    // The key is not in the dictionary yet: the lookup adds it with a nil value and returns that
    // slot. Writing 5 into the slot fills the entry, so the size becomes 1 and get finds 5.
    auto *value = static_cast<values::Variant *>(fetch<GDExtensionInterfaceDictionaryOperatorIndex>(
        "dictionary_operator_index")(dictionary_bytes, &key));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->is_nil());
    *value = values::Variant(5);
    EXPECT_EQ(dictionary->size(), 1);
    EXPECT_EQ(dictionary->get(key, values::Variant()).to_int(), 5);
    dictionary->~Dictionary();
}

// Takes each type on a round trip: a default plain value goes into a Variant, the Variant is
// copied, and the copy is turned back into a plain value. That makes four values per type, each
// destroyed once.
TEST_F(InterfaceTest, VariantsOfEveryTypeFromPlainValuesCopyAndDestroy) {
    const auto from_type = fetch<GDExtensionInterfaceGetVariantFromTypeConstructor>(
        "get_variant_from_type_constructor");
    const auto to_type =
        fetch<GDExtensionInterfaceGetVariantToTypeConstructor>("get_variant_to_type_constructor");
    const auto new_copy = fetch<GDExtensionInterfaceVariantNewCopy>("variant_new_copy");
    const auto destroy = fetch<GDExtensionInterfaceVariantDestroy>("variant_destroy");
    const auto get_type = fetch<GDExtensionInterfaceVariantGetType>("variant_get_type");
    const auto hash_compare = fetch<GDExtensionInterfaceVariantHashCompare>("variant_hash_compare");
    // Starts after NIL, which has no plain value to convert, and stops before VARIANT_MAX, which
    // is a count and not a type.
    for (int code = GDEXTENSION_VARIANT_TYPE_BOOL; code < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
         ++code) {
        const auto type = static_cast<GDExtensionVariantType>(code);
        alignas(16) unsigned char plain[64];
        // An ASSERT, because the calls below would read uninitialised bytes if no default value
        // had been built.
        ASSERT_TRUE(values::Variant::construct_type_default(type, plain)) << code;
        alignas(8) unsigned char variant[24];
        alignas(8) unsigned char copy[24];
        // The first call picks the constructor for the type, the second runs it with the target
        // before the source. It builds into raw storage, so the target must not hold a Variant
        // yet.
        from_type(type)(variant, plain);
        EXPECT_EQ(get_type(variant), type) << code;
        new_copy(copy, variant);
        EXPECT_EQ(get_type(copy), type) << code;
        EXPECT_TRUE(hash_compare(variant, copy)) << code;
        alignas(16) unsigned char back[64];
        // Builds a new value in back, which then has to be destroyed in addition to plain.
        to_type(type)(back, copy);
        values::Variant::destroy_type(type, back);
        destroy(copy);
        destroy(variant);
        values::Variant::destroy_type(type, plain);
    }
    // A code that is no type gets a null constructor, so a caller can test the pointer before
    // using it.
    EXPECT_EQ(from_type(GDEXTENSION_VARIANT_TYPE_VARIANT_MAX), nullptr);
}

// godot-cpp keeps String, StringName, Variant, the containers and the rest as byte arrays, and
// places them after 4-byte fields of its own structures: the engine's values must work at any
// address (under UBSan a misaligned access stops the test).
bool opaque_in_godot_cpp(GDExtensionVariantType p_type) {
    // STRING comes before the math types in the enum and is therefore named by itself. From
    // STRING_NAME on the types count as opaque, except OBJECT, which is passed as a pointer. COLOR
    // comes just before STRING_NAME and so stays with the aligned types.
    return p_type == GDEXTENSION_VARIANT_TYPE_STRING ||
           (p_type >= GDEXTENSION_VARIANT_TYPE_STRING_NAME &&
            p_type != GDEXTENSION_VARIANT_TYPE_OBJECT);
}

// Repeats the round trip of the test above in shifted storage, then does the same kind of work on
// a String, an Array and a Dictionary that have contents.
TEST_F(InterfaceTest, ValuesWorkAtAnyAddress) {
    const auto from_type = fetch<GDExtensionInterfaceGetVariantFromTypeConstructor>(
        "get_variant_from_type_constructor");
    const auto to_type =
        fetch<GDExtensionInterfaceGetVariantToTypeConstructor>("get_variant_to_type_constructor");
    const auto new_copy = fetch<GDExtensionInterfaceVariantNewCopy>("variant_new_copy");
    const auto destroy = fetch<GDExtensionInterfaceVariantDestroy>("variant_destroy");
    const auto get_type = fetch<GDExtensionInterfaceVariantGetType>("variant_get_type");
    const auto booleanize = fetch<GDExtensionInterfaceVariantBooleanize>("variant_booleanize");
    const auto hash_compare = fetch<GDExtensionInterfaceVariantHashCompare>("variant_hash_compare");
    const auto stringify = fetch<GDExtensionInterfaceVariantStringify>("variant_stringify");
    // The buffers below are aligned to 16, so adding 1 gives an odd address, and adding 4 gives
    // one that suits a 4-byte field but not an 8-byte one.
    for (const size_t offset : {size_t(1), size_t(4)}) {
        for (int code = GDEXTENSION_VARIANT_TYPE_BOOL; code < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
             ++code) {
            const auto type = static_cast<GDExtensionVariantType>(code);
            // The sizes of the test above with room for the offset: 64 + 16 = 80 for plain values
            // and 24 + 8 = 32 for Variants.
            alignas(16) unsigned char plain_bytes[80];
            alignas(16) unsigned char back_bytes[80];
            alignas(16) unsigned char variant_bytes[32];
            alignas(16) unsigned char copy_bytes[32];
            // Plain numbers and math values are the extension's own aligned types.
            const size_t plain_offset = opaque_in_godot_cpp(type) ? offset : 0;
            unsigned char *plain = plain_bytes + plain_offset;
            unsigned char *back = back_bytes + plain_offset;
            unsigned char *variant = variant_bytes + offset;
            unsigned char *copy = copy_bytes + offset;
            ASSERT_TRUE(values::Variant::construct_type_default(type, plain)) << code;
            from_type(type)(variant, plain);
            EXPECT_EQ(get_type(variant), type) << code;
            new_copy(copy, variant);
            EXPECT_TRUE(hash_compare(variant, copy)) << code;
            // The result is not looked at: the call only has to read the shifted Variant without a
            // misaligned access.
            booleanize(copy);
            // Only the Variant is shifted in this step; the text made from it goes into aligned
            // storage.
            StringSlot text;
            stringify(copy, text.ptr());
            text.live = true;
            to_type(type)(back, copy);
            values::Variant::destroy_type(type, back);
            destroy(copy);
            destroy(variant);
            values::Variant::destroy_type(type, plain);
        }
        // Text and containers with contents, through the string and container functions.
        alignas(16) unsigned char string_bytes[16];
        // A StringSlot is aligned and cannot be used here, so this String has to be destroyed by
        // hand at the end of the loop body.
        unsigned char *string = string_bytes + offset;
        fetch<GDExtensionInterfaceStringNewWithUtf8Chars>("string_new_with_utf8_chars")(string,
                                                                                        "één");
        // Each é takes two bytes in UTF-8, so 2 + 1 + 2 = 5. The null buffer asks for the length
        // alone.
        EXPECT_EQ(fetch<GDExtensionInterfaceStringToUtf8Chars>("string_to_utf8_chars")(string,
                                                                                       nullptr, 0),
                  5);
        alignas(16) unsigned char array_bytes[16];
        auto *array = new (array_bytes + offset) values::Array({values::Variant(1)});
        auto *element = static_cast<values::Variant *>(
            fetch<GDExtensionInterfaceArrayOperatorIndex>("array_operator_index")(array, 0));
        ASSERT_NE(element, nullptr);
        from_type(GDEXTENSION_VARIANT_TYPE_STRING)(element, string);  // the slot was NIL
        EXPECT_EQ(array->get(0).stringify().utf8(), "één");
        alignas(16) unsigned char dictionary_bytes[16];
        auto *dictionary = new (dictionary_bytes + offset) values::Dictionary();
        alignas(16) unsigned char key_bytes[32];
        unsigned char *key = key_bytes + offset;
        // A copy of the element in shifted storage becomes the key, so the dictionary lookup has
        // to read a misaligned Variant too.
        new_copy(key, array->getptr(0));
        auto *entry =
            static_cast<values::Variant *>(fetch<GDExtensionInterfaceDictionaryOperatorIndex>(
                "dictionary_operator_index")(dictionary, key));
        ASSERT_NE(entry, nullptr);
        *entry = values::Variant(*array);
        EXPECT_EQ(dictionary->size(), 1);
        // The key in key_bytes is the test's own Variant and is destroyed separately from the
        // dictionary's entry.
        destroy(key);
        dictionary->~Dictionary();
        array->~Array();
        // Destroys the String as an extension does, through a destructor fetched by type, since
        // only its raw address is at hand.
        fetch<GDExtensionInterfaceVariantGetPtrDestructor>("variant_get_ptr_destructor")(
            GDEXTENSION_VARIANT_TYPE_STRING)(string);
    }
}

// Follows one block through allocation, growth and release, and checks that the 8 bytes before its
// address are usable and move along with it.
TEST_F(InterfaceTest, MemoryBlocksCarryTheEnginesHeader) {
    const auto alloc = fetch<GDExtensionInterfaceMemAlloc>("mem_alloc");
    const auto realloc = fetch<GDExtensionInterfaceMemRealloc>("mem_realloc");
    const auto free = fetch<GDExtensionInterfaceMemFree>("mem_free");
    // Exactly the size of the text copied in below: 23 characters and the terminator.
    auto *block = static_cast<unsigned char *>(alloc(24));
    ASSERT_NE(block, nullptr);
    // The address handed out, behind the header, must itself suit any standard type, so the
    // header's size has to keep the alignment.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    // godot-cpp's debug builds keep an array's element count in the 8 bytes before the data,
    // counting on the engine's header there.
    const uint64_t count = 3;
    std::memcpy(block - sizeof(uint64_t), &count, sizeof(count));
    std::memcpy(block, "twenty-three characters", 24);
    // Growing from 24 to 4096 bytes makes a move likely. The old pointer is replaced at once, as
    // it is no longer valid once realloc has succeeded.
    block = static_cast<unsigned char *>(realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    uint64_t kept = 0;
    // Read from before the new address: realloc has to carry these bytes along with the data, or
    // the element count kept there would be lost.
    std::memcpy(&kept, block - sizeof(uint64_t), sizeof(kept));
    EXPECT_EQ(kept, count);
    EXPECT_EQ(std::memcmp(block, "twenty-three characters", 24), 0);
    free(block);
    // Freeing null has to do nothing, as with free in C.
    free(nullptr);
    void *fresh = realloc(nullptr, 8);  // realloc of nothing allocates
    ASSERT_NE(fresh, nullptr);
    free(fresh);
    // Adding a header to SIZE_MAX would wrap round to a small number, so the request must fail and
    // not return a tiny block.
    EXPECT_EQ(alloc(SIZE_MAX), nullptr);
    // Covers the refused request as well: it answers null without an error line.
    EXPECT_TRUE(engine.error_lines().empty());
}

// Uses accessors that are fetched for one type and work directly on a String or a Dictionary, with
// no Variant around it.
TEST_F(InterfaceTest, IndexedAccessOfStringsAndDictionaries) {
    // The outer call takes the type and returns its accessor; the accessor then takes the value's
    // address, the index and the address for the result.
    const auto string_get = fetch<GDExtensionInterfaceVariantGetPtrIndexedGetter>(
        "variant_get_ptr_indexed_getter")(GDEXTENSION_VARIANT_TYPE_STRING);
    const auto string_set = fetch<GDExtensionInterfaceVariantGetPtrIndexedSetter>(
        "variant_get_ptr_indexed_setter")(GDEXTENSION_VARIANT_TYPE_STRING);
    ASSERT_NE(string_get, nullptr);
    ASSERT_NE(string_set, nullptr);
    values::String text = values::String::from_utf8("héllo");
    values::String character;
    // The index counts characters and not UTF-8 bytes, so 1 gives the whole é, which takes two
    // bytes.
    string_get(&text, 1, &character);
    EXPECT_EQ(character.utf8(), "é");
    // A negative index counts from the end: 5 characters - 1 = index 4, the o.
    string_get(&text, -1, &character);
    EXPECT_EQ(character.utf8(), "o");
    const values::String capital = values::String::from_utf8("J");
    string_set(&text, 0, &capital);
    const values::String none;
    string_set(&text, 1, &none);  // an empty String removes the character
    EXPECT_EQ(text.utf8(), "Jllo");
    EXPECT_TRUE(engine.error_lines().empty());
    // The text went from héllo to Jéllo to Jllo and now has 4 characters, so index 4, which was
    // the o before, is out of range.
    string_get(&text, 4, &character);
    EXPECT_TRUE(has_error_containing(engine, "out of bounds"));

    // Drops the error line of the String part, which would otherwise fail the check for no errors
    // further down.
    engine.clear_captured();
    const auto dictionary_get = fetch<GDExtensionInterfaceVariantGetPtrIndexedGetter>(
        "variant_get_ptr_indexed_getter")(GDEXTENSION_VARIANT_TYPE_DICTIONARY);
    const auto dictionary_set = fetch<GDExtensionInterfaceVariantGetPtrIndexedSetter>(
        "variant_get_ptr_indexed_setter")(GDEXTENSION_VARIANT_TYPE_DICTIONARY);
    ASSERT_NE(dictionary_get, nullptr);
    ASSERT_NE(dictionary_set, nullptr);
    values::Dictionary dictionary;
    const values::Variant value(values::String::from_utf8("seven"));
    dictionary_set(&dictionary, 7, &value);  // the index is an int key
    // Looks the entry up with a Variant made from 7, which shows that the setter stored it under
    // that key and not by position.
    EXPECT_EQ(dictionary.get(values::Variant(7), values::Variant()).stringify().utf8(), "seven");
    values::Variant got;
    dictionary_get(&dictionary, 7, &got);
    EXPECT_EQ(got.stringify().utf8(), "seven");
    EXPECT_TRUE(engine.error_lines().empty());
    // Reading an absent key is an error here, while dictionary_operator_index adds an entry for
    // it.
    dictionary_get(&dictionary, 8, &got);
    EXPECT_TRUE(has_error_containing(engine, "no key 8"));
}

// Covers making a nil, evaluating an operator, naming a type and turning a value into text, with
// the results built in raw storage.
TEST_F(InterfaceTest, VariantBasics) {
    alignas(8) unsigned char nil[24];
    fetch<GDExtensionInterfaceVariantNewNil>("variant_new_nil")(nil);
    EXPECT_EQ(fetch<GDExtensionInterfaceVariantGetType>("variant_get_type")(nil),
              GDEXTENSION_VARIANT_TYPE_NIL);
    EXPECT_FALSE(fetch<GDExtensionInterfaceVariantBooleanize>("variant_booleanize")(nil));

    const values::Variant a(int64_t(6));
    const values::Variant b(int64_t(7));
    alignas(8) unsigned char result[24];
    GDExtensionBool valid = false;
    // Evaluates 6 < 7. The outcome is built in result as a Variant, while valid says whether the
    // operator could be applied at all, so a false outcome and a failed evaluation stay apart.
    fetch<GDExtensionInterfaceVariantEvaluate>("variant_evaluate")(GDEXTENSION_VARIANT_OP_LESS, &a,
                                                                   &b, result, &valid);
    EXPECT_TRUE(valid);
    auto *value = std::launder(reinterpret_cast<values::Variant *>(result));
    EXPECT_TRUE(value->booleanize());
    // The interface function built this Variant in plain bytes, so it has to be destroyed by hand.
    value->~Variant();

    StringSlot name;
    // Needs the type code alone, not a Variant of that type.
    fetch<GDExtensionInterfaceVariantGetTypeName>("variant_get_type_name")(
        GDEXTENSION_VARIANT_TYPE_INT, name.ptr());
    name.live = true;
    EXPECT_EQ(name.get().utf8(), "int");

    StringSlot text;
    // Passes the address of a Variant built in C++: the host's own class serves directly as the
    // Variant that the interface expects.
    fetch<GDExtensionInterfaceVariantStringify>("variant_stringify")(&b, text.ptr());
    text.live = true;
    EXPECT_EQ(text.get().utf8(), "7");
}

// Reads elements through the Variant itself, so one function must handle an Array and a packed
// array alike and report a bad index through its flags.
TEST_F(InterfaceTest, VariantIndexedAccessOfContainers) {
    const values::Variant array(values::Array({values::Variant(1), values::Variant(2)}));
    const values::Variant packed(values::PackedFloat64Array({0.5}));
    const auto get_indexed = fetch<GDExtensionInterfaceVariantGetIndexed>("variant_get_indexed");
    struct Case {
        const values::Variant *self;
        int64_t index;
        bool valid;
        bool oob;
        // One number type for both containers: the int element 2 read with to_float is exactly
        // 2.0, and 0.5 has an exact form too, so comparing for equality works.
        double expected;
    };
    // In the array of two, -1 is the last element, 2. Index 2 there and index 1 in the packed
    // array of one are the first past the end: valid turns false, oob turns true and the value
    // reads as 0.
    const Case cases[] = {{&array, 1, true, false, 2.0},
                          {&array, -1, true, false, 2.0},
                          {&array, 2, false, true, 0.0},
                          {&packed, 0, true, false, 0.5},
                          {&packed, 1, false, true, 0.0}};
    for (const Case &test : cases) {
        alignas(8) unsigned char out[24];
        // Both flags start false, so a true one must have been set by the call.
        GDExtensionBool valid = false;
        GDExtensionBool oob = false;
        // A Variant is built in out even when the index is out of range, so it can be read and has
        // to be destroyed in each case.
        get_indexed(test.self, test.index, out, &valid, &oob);
        auto *value = std::launder(reinterpret_cast<values::Variant *>(out));
        EXPECT_EQ(valid != 0, test.valid) << test.index;
        EXPECT_EQ(oob != 0, test.oob) << test.index;
        EXPECT_EQ(value->to_float(), test.expected) << test.index;
        value->~Variant();
    }
}

}  // namespace
