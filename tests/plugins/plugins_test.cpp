// orvane_vm, orvane_terrain and TypeProbe, loaded through their .gdextension files in the engine
// stand-in and used the way the engine uses them, for every build of the plug-ins: against the
// bundled binding layer and, when configured, against the real godot-cpp (template_debug and
// template_release). Where godot-cpp's own checks differ from the bundled layer's, the test states
// what each build does.
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/engine_values.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Extension;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane::engine::Value;
using orvane::engine::Version;
using orvane_test::Binding;
using orvane_test::plugin_builds;
using orvane_test::PluginBuild;

// These spellings have to match what the libraries register. The machine's name is also written
// out inside the expected messages of RefusedDynamicCallsPerBuild, so a rename has to change both
// places.
const char *const kVmClass = "OrvaneVirtualMachine";
const char *const kTerrainClass = "OrvaneTerrainEngine";

// One plug-in of a build: which of its .gdextension files, and the class it registers.
struct Plugin {
    // Becomes the last part of a test name through build_and_plugin_name, so it has to keep to
    // letters, digits and underscores, which is what googletest accepts there.
    const char *name;
    // A pointer to a member, not a path: it says which field of a PluginBuild holds the file, so
    // one table serves every build. It is resolved with build.*gdextension.
    std::string PluginBuild::*gdextension;
    const char *class_name;
};

// The table feeds the EachPlugin suite and also the loops in BothPlugins, so a new row is tested
// in both. ObjectsReadAsTheEngineUsualText leaves TypeProbe out by its class name.
const Plugin kPlugins[] = {
    {"vm", &PluginBuild::vm, kVmClass},
    {"terrain", &PluginBuild::terrain, kTerrainClass},
    {"type_probe", &PluginBuild::type_probe, "TypeProbe"},
};

// The two ways the engine calls a method.
enum class Path { Dynamic, Pointer };

// The text goes into test names as well as listings, so it has to stay a valid part of a
// googletest name.
const char *path_name(Path p_path) {
    return p_path == Path::Dynamic ? "Dynamic" : "Pointer";
}

// Test listings show parameters by name, not as dumps of their bytes.
void PrintTo(Path p_path, std::ostream *p_out) {
    *p_out << path_name(p_path);
}
// googletest finds PrintTo by argument-dependent lookup, so these overloads have to stay in the
// same namespace as the types they print.
void PrintTo(const Plugin &p_plugin, std::ostream *p_out) {
    *p_out << p_plugin.name;
}

// Names within one suite have to be unique, so test_name has to give a different text for each
// build; googletest rejects duplicates when it registers the suite.
std::string build_name(const ::testing::TestParamInfo<PluginBuild> &p_info) {
    return orvane_test::test_name(p_info.param);
}

// Joins the build's name and the plug-in's name with an underscore, so the vm row gives names that
// end in "_vm". The pair stays unique as long as both parts are.
std::string build_and_plugin_name(
    const ::testing::TestParamInfo<std::tuple<PluginBuild, Plugin>> &p_info) {
    return orvane_test::test_name(std::get<0>(p_info.param)) + "_" + std::get<1>(p_info.param).name;
}

std::string build_and_path_name(
    const ::testing::TestParamInfo<std::tuple<PluginBuild, Path>> &p_info) {
    return orvane_test::test_name(std::get<0>(p_info.param)) + "_" +
           path_name(std::get<1>(p_info.param));
}

// Lets one test body cover both ways of calling: the same method name and argument list go to
// call() or ptrcall(), and both give back a CallResult, so the checks that follow need not know
// which path was taken.
CallResult invoke(Engine &p_engine, Path p_path, const Instance &p_instance, const char *p_method,
                  const std::vector<Value> &p_args = {}) {
    return p_path == Path::Dynamic ? p_engine.call(p_instance, p_method, p_args)
                                   : p_engine.ptrcall(p_instance, p_method, p_args);
}

// --- every plug-in of every build: levels, versions, refusals, editor ---

class EachPlugin : public ::testing::TestWithParam<std::tuple<PluginBuild, Plugin>> {
protected:
    // Element 0 of the parameter is the build and element 1 the plug-in, whose member pointer
    // picks the path out of the build. The reference points into the parameter, which googletest
    // keeps for the whole test.
    const std::string &gdextension() const {
        return std::get<0>(GetParam()).*(std::get<1>(GetParam()).gdextension);
    }
    const char *class_name() const { return std::get<1>(GetParam()).class_name; }
};

// Walks the levels by hand, up from 0 to 3 and down again, and compares the list of registered
// classes on the way. That is why it uses open() and not load(), which brings the levels up
// itself.
TEST_P(EachPlugin, OnlyLevelTwoRegistersAndTheClassGoesWithLevelTwo) {
    Engine engine;
    LoadResult result = engine.open(gdextension());
    ASSERT_TRUE(result) << result.error;
    Extension &extension = *result.extension;
    EXPECT_EQ(extension.minimum_level(), GDEXTENSION_INITIALIZATION_SCENE);
    const std::vector<std::string> just_the_class = {class_name()};
    const std::vector<std::string> nothing;
    // The levels are core 0, servers 1, scene 2 and editor 3. The list has to be empty after 0 and
    // 1, gain the class at 2 and stay the same at 3, so a class registered too early or twice
    // fails here.
    for (int level = 0; level <= 3; ++level) {
        ASSERT_EQ(extension.initialize_level(static_cast<GDExtensionInitializationLevel>(level)),
                  "");
        EXPECT_EQ(engine.extension_class_names(), level >= 2 ? just_the_class : nothing) << level;
    }
    const orvane::engine::ClassInfo *info = engine.find_class(class_name());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->parent, "RefCounted");
    EXPECT_TRUE(info->is_exposed);
    EXPECT_FALSE(info->is_virtual || info->is_abstract || info->is_runtime);
    EXPECT_EQ(info->icon_path, "");

    // The terminator runs for level 3 and changes nothing; the class goes with level 2.
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_EDITOR), "");
    EXPECT_EQ(engine.extension_class_names(), just_the_class);
    // The class is still usable once the editor level is gone. The instance is a temporary that is
    // released at the end of this statement, so none is alive when the next step takes the class
    // away.
    EXPECT_TRUE(engine.create(class_name()));
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_SCENE), "");
    EXPECT_EQ(engine.extension_class_names(), nothing);
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_SERVERS), "");
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_CORE), "");
    // Unloading comes last, after the levels have gone down in the order 3, 2, 1, 0, the reverse
    // of the way up. The error log is read afterwards so that it also covers the unloading.
    engine.unload(&extension);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
    EXPECT_TRUE(engine.editor_help_documents().empty());
}

TEST_P(EachPlugin, EditorGetsNoDocumentation) {
    EngineOptions options;
    options.editor = true;
    Engine engine(options);
    LoadResult result = engine.load(gdextension());
    ASSERT_TRUE(result) << result.error;
    // With the editor option set, load() goes on to level 3. This check and the next give the
    // empty document list its meaning: the class is there and the editor level was reached, and
    // still no help text arrived.
    EXPECT_EQ(result.extension->current_level(), GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_TRUE(engine.class_exists(class_name()));
    EXPECT_TRUE(engine.editor_help_documents().empty());
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

// A copy of the plug-in's .gdextension file, next to it, that lets any engine from 4.1 on try the
// library, so that the library's own version check is what decides.
std::string permissive_copy(const std::string &p_gdextension) {
    // Goes line by line and swaps the whole line that starts with compatibility_minimum; rfind
    // with position 0 is a test for a prefix. Other lines are copied as they are, and each gets
    // its newline back because getline drops it.
    std::ifstream in(p_gdextension);
    std::string contents;
    std::string line;
    while (std::getline(in, line)) {
        contents += (line.rfind("compatibility_minimum", 0) == 0 ? "compatibility_minimum = \"4.1\""
                                                                 : line) +
                    "\n";
    }
    // The process id keeps test processes that run side by side from overwriting each other's
    // copy. Within one process the name is the same for each plug-in in a directory, so a caller
    // has to remove the file before the next one is written.
    const std::string path = (fs::path(p_gdextension).parent_path() /
                              ("any_engine_" + std::to_string(getpid()) + ".gdextension"))
                                 .string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement and can be loaded as soon as the path is returned.
    std::ofstream(path) << contents;
    return path;
}

// The library's own check, with the message godot-cpp 4.4.1 prints, in every build.
TEST_P(EachPlugin, LibraryRefusesEnginesOlderThan441) {
    // The copy asks for 4.1 only, and the oldest version tried is 4.3.5, so no case is stopped by
    // the file and each one reaches the check inside the library.
    const std::string path = permissive_copy(gdextension());
    // Accepted and refused in turn: each load starts from a freshly opened library.
    const std::pair<Version, bool> cases[] = {{{4, 4, 1}, true}, {{4, 4, 0}, false},
                                              {{4, 5, 0}, true}, {{4, 3, 5}, false},
                                              {{5, 0, 0}, true}, {{4, 4, 0}, false}};
    for (const auto &c : cases) {
        EngineOptions options;
        options.version = c.first;
        Engine engine(options);
        LoadResult result = engine.load(path);
        EXPECT_EQ(static_cast<bool>(result), c.second)
            << c.first.to_string() << ": " << result.error;
        if (c.second) {
            EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
            EXPECT_EQ(engine.extension_class_names(), std::vector<std::string>{class_name()});
        } else {
            // A refusal prints exactly one line, which names the version of the running engine,
            // for example "(4.4.0)" for the second case. Comparing the whole list also shows that
            // nothing else went wrong before or after it.
            EXPECT_EQ(engine.error_lines(),
                      std::vector<std::string>{
                          "ERROR: Cannot load a GDExtension built for Godot 4.4.1 using an older "
                          "version of Godot (" +
                          c.first.to_string() + ")."});
            // The loader's own error is separate from the printed line. Only the part "returned 0"
            // is looked for, so the rest of its wording may change without breaking this test.
            EXPECT_NE(result.error.find("returned 0"), std::string::npos) << result.error;
            EXPECT_TRUE(engine.extension_class_names().empty());
        }
    }
    // The loop uses EXPECT checks only, so a failing case still gets here and the copy is removed.
    // An ASSERT in the loop would return early and leave the file behind.
    fs::remove(path);
}

// Uses the plug-in's own file, not the permissive copy, so here the refusal comes from its
// compatibility_minimum line. The error quotes the path exactly as it was passed to load().
TEST_P(EachPlugin, GdextensionFileAsksFor441) {
    EngineOptions options;
    options.version = Version{4, 4, 0};
    Engine engine(options);
    LoadResult result = engine.load(gdextension());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "'" + gdextension() +
                                "' needs Godot 4.4.1 or later (compatibility_minimum), but this "
                                "engine is 4.4.0.");
}

// Hides one interface function at a time, with a new Engine for each, and expects the load to fail
// with exactly one error line naming that function. Afterwards neither a class nor the extension
// itself may be left in the engine.
TEST_P(EachPlugin, MissingInterfaceFunctionRefusesAndRegistersNothing) {
    const char *names[] = {"classdb_register_extension_class4",
                           "classdb_register_extension_class_method", "object_set_instance",
                           "editor_help_load_xml_from_utf8_chars_and_len"};
    for (const char *name : names) {
        EngineOptions options;
        options.withheld_functions = {name};
        Engine engine(options);
        LoadResult result = engine.load(gdextension());
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(
            engine.error_lines(),
            std::vector<std::string>{std::string("ERROR: Unable to load GDExtension interface "
                                                 "function ") +
                                     name + "()"});
        EXPECT_TRUE(engine.extension_class_names().empty());
        EXPECT_TRUE(engine.extensions().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, EachPlugin,
                         ::testing::Combine(::testing::ValuesIn(plugin_builds()),
                                            ::testing::ValuesIn(kPlugins)),
                         build_and_plugin_name);

// --- the machine ---

// A loaded orvane_vm of one build and a machine in it.
class MachineOf {
public:
    // Only a reference to the build is kept, so the PluginBuild has to outlive this object. The
    // fixtures pass GetParam(), which does.
    explicit MachineOf(const PluginBuild &p_build) : build(p_build) {}

    // Kept apart from the constructor because ASSERT macros return from a void function and cannot
    // be used in a constructor. A failure here returns from load() only, but googletest then skips
    // the test body, since load() is called from SetUp.
    void load() {
        LoadResult result = engine.load(build.vm);
        ASSERT_TRUE(result) << result.error;
        vm = engine.create(kVmClass);
        ASSERT_TRUE(vm);
    }

    const PluginBuild &build;
    // Declared before vm on purpose: members are destroyed in reverse order, so the instance is
    // released while its engine still exists.
    Engine engine;
    Instance vm;
};

class Machine : public ::testing::TestWithParam<PluginBuild> {
protected:
    void SetUp() override { machine.load(); }
    // Holds for every test of this fixture, also those that provoke refused calls: a refusal has
    // to come back in the CallResult and must not show up as a line in the error log.
    void TearDown() override { EXPECT_EQ(engine.error_lines(), std::vector<std::string>{}); }

    MachineOf machine{GetParam()};
    // Shorthands into machine. They have to be declared after it, because members are initialised
    // in the order of their declaration.
    Engine &engine = machine.engine;
    Instance &vm = machine.vm;
};

// Compares what the class registered, entry by entry, with a written-out table. The order counts
// as well, because the entry at index i is compared with the method registered at index i.
TEST_P(Machine, SevenMethodsInOrder) {
    struct Argument {
        const char *name;
        GDExtensionVariantType type;
        GDExtensionClassMethodArgumentMetadata metadata;
    };
    struct Expected {
        const char *name;
        std::vector<Argument> arguments;
        GDExtensionVariantType return_type;
        GDExtensionClassMethodArgumentMetadata return_metadata;
    };
    const auto none = GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    // Integers of any width have the same Variant type INT. Only this metadata tells the engine
    // that the C++ side takes or returns 32 bits, which is why it is checked next to the type.
    const auto int32 = GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT32;
    const Expected expected[] = {
        {"parse_source_code",
         {{"source_code", GDEXTENSION_VARIANT_TYPE_STRING, none}},
         GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY,
         none},
        {"set_registers",
         {{"size", GDEXTENSION_VARIANT_TYPE_INT, int32},
          {"preloaded_values", GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, none}},
         GDEXTENSION_VARIANT_TYPE_STRING,
         none},
        {"get_registers", {}, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, none},
        {"get_program_counter", {}, GDEXTENSION_VARIANT_TYPE_INT, int32},
        {"get_program_size", {}, GDEXTENSION_VARIANT_TYPE_INT, int32},
        {"run_step", {}, GDEXTENSION_VARIANT_TYPE_STRING, none},
        {"run_all", {}, GDEXTENSION_VARIANT_TYPE_STRING, none},
    };
    const orvane::engine::ClassInfo *info = engine.find_class(kVmClass);
    ASSERT_NE(info, nullptr);
    // An ASSERT, because the loop below reads seven entries by index and would run past the end of
    // a shorter list.
    ASSERT_EQ(info->methods.size(), 7u);
    // Checks the parts that no argument or result of the machine departs from, so the table above
    // can leave them out.
    auto plain = [](const orvane::engine::PropertyInfo &p_property) {
        EXPECT_EQ(p_property.usage, 6u);
        EXPECT_EQ(p_property.hint, 0u);
        EXPECT_EQ(p_property.hint_string, "");
        EXPECT_EQ(p_property.class_name, "");
    };
    for (size_t i = 0; i < 7; ++i) {
        const orvane::engine::MethodInfo &method = info->methods[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(method.name, expected[i].name);
        // No machine method is bound as const: print_type of TypeProbe, which is, carries 5 here.
        EXPECT_EQ(method.flags, 1u);
        EXPECT_TRUE(method.has_return);
        EXPECT_EQ(method.return_info.type, expected[i].return_type);
        EXPECT_EQ(method.return_info.name, "");
        EXPECT_EQ(method.return_metadata, expected[i].return_metadata);
        plain(method.return_info);
        EXPECT_TRUE(method.default_arguments.empty());
        // Both entry points have to be filled in, one for dynamic calls and one for typed calls;
        // the MachineCalls suite then goes through each of them.
        EXPECT_NE(method.call_func, nullptr);
        EXPECT_NE(method.ptrcall_func, nullptr);
        // Both sizes are asserted first, since the inner loop uses one index for the arguments,
        // their metadata and the expected row.
        ASSERT_EQ(method.arguments.size(), expected[i].arguments.size());
        ASSERT_EQ(method.argument_metadata.size(), expected[i].arguments.size());
        for (size_t a = 0; a < method.arguments.size(); ++a) {
            EXPECT_EQ(method.arguments[a].name, expected[i].arguments[a].name);
            EXPECT_EQ(method.arguments[a].type, expected[i].arguments[a].type);
            EXPECT_EQ(method.argument_metadata[a], expected[i].arguments[a].metadata);
            plain(method.arguments[a]);
        }
    }
}

TEST_P(Machine, InnerOperationsAreNotOffered) {
    // Each name is tried twice: it must be missing from the registered methods, and calling it
    // must fail as an invalid method, so it cannot be reached by name either.
    for (const char *name :
         {"run_executable_step", "string_to_instruction", "validate_and_parse_pointer",
          "validate_and_parse_literal", "instruction_to_executable_step"}) {
        EXPECT_EQ(engine.find_class(kVmClass)->find_method(name), nullptr) << name;
        EXPECT_EQ(engine.call(vm, name, {}).error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD)
            << name;
    }
}

TEST_P(Machine, InstanceReportsItsClass) {
    EXPECT_EQ(vm.get_class(), kVmClass);
    EXPECT_TRUE(vm.is_ref_counted());
    EXPECT_TRUE(vm.is_class("Object"));
}

INSTANTIATE_TEST_SUITE_P(Builds, Machine, ::testing::ValuesIn(plugin_builds()), build_name);

class MachineCalls : public ::testing::TestWithParam<std::tuple<PluginBuild, Path>> {
protected:
    void SetUp() override { machine.load(); }
    void TearDown() override { EXPECT_EQ(engine.error_lines(), std::vector<std::string>{}); }

    // For calls that are meant to succeed. A failed call is recorded with its method and message,
    // but the test goes on with whatever value came back; tests of refused calls use the engine
    // directly instead.
    Value run(const char *p_method, const std::vector<Value> &p_args = {}) {
        CallResult result = invoke(engine, std::get<1>(GetParam()), vm, p_method, p_args);
        EXPECT_TRUE(result.ok()) << p_method << ": " << result.message;
        return result.value;
    }
    // For the methods that answer with a String. For set_registers, run_step and run_all an empty
    // text means success and any other text is the error message, so callers compare with "".
    std::string text(const char *p_method, const std::vector<Value> &p_args = {}) {
        const Value value = run(p_method, p_args);
        EXPECT_EQ(value.type(), GDEXTENSION_VARIANT_TYPE_STRING) << p_method;
        return value.as_string();
    }
    std::vector<int32_t> registers() { return run("get_registers").as_int32_array(); }

    MachineOf machine{std::get<0>(GetParam())};
    Engine &engine = machine.engine;
    Instance &vm = machine.vm;
};

TEST_P(MachineCalls, NewInstanceIsEmpty) {
    EXPECT_EQ(run("get_program_size"), Value(0));
    EXPECT_EQ(registers(), std::vector<int32_t>{});
    // A machine without a program answers with a message in its result. The call itself still
    // counts as successful, which run() checks on the way.
    EXPECT_EQ(text("run_step"), "No program is compiled to run.");
}

// The engine passes integers as 64 bits while set_registers takes 32, so the upper half is dropped
// before the size is judged. A huge number can therefore become a valid size and a positive one a
// negative size.
TEST_P(MachineCalls, SizeKeepsTheLow32Bits) {
    struct Case {
        int64_t size;
        std::string result;
        std::vector<int32_t> registers;
    };
    const std::vector<int32_t> before = {5, 6};
    // More of the arithmetic: -4294967294 is -2^32 + 2, which leaves 2 and so two zeros. The last
    // size is 2^62 + 3, because the shift binds tighter than the bitwise or, and it leaves 3.
    const Case cases[] = {
        {4294967297, "", {0}},                               // 2^32 + 1 -> 1
        {2147483648, "Size must be one or higher", before},  // -> -2147483648
        {4294967296, "Size must be one or higher", before},  // -> 0
        {-1, "Size must be one or higher", before},
        {-4294967294, "", {0, 0}},  // -> 2
        {int64_t(1) << 62 | 3, "", {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        // Set anew for each case, so that a refused size has something to preserve: the registers
        // must still be {5, 6} afterwards. An accepted size replaces them, and an empty list of
        // values leaves zeros.
        ASSERT_EQ(text("set_registers", {2, Value::int32_array({5, 6})}), "");
        EXPECT_EQ(text("set_registers", {c.size, Value::int32_array({})}), c.result);
        EXPECT_EQ(registers(), c.registers);
    }
}

// The program counter is register 0, so loading a single register is enough to choose what
// get_program_counter returns, including the two ends of the 32-bit range.
TEST_P(MachineCalls, Int32ResultsAreSignExtended) {
    const int32_t counters[] = {-1, -2147483648, 2147483647, 0};
    for (int32_t counter : counters) {
        ASSERT_EQ(text("set_registers", {1, Value::int32_array({counter})}), "");
        const Value value = run("get_program_counter");
        EXPECT_EQ(value.type(), GDEXTENSION_VARIANT_TYPE_INT);
        // Compared as 64 bits, which is where a wrong widening shows: -1 extended with zeros would
        // read 4294967295.
        EXPECT_EQ(value.as_int(), int64_t(counter));
    }
    // The whole 64-bit slot of a typed call, not only its low half.
    EXPECT_EQ(engine.ptrcall_as<int64_t>(vm, "get_program_counter").value, 0);
    ASSERT_EQ(text("set_registers", {1, Value::int32_array({-1})}), "");
    EXPECT_EQ(engine.ptrcall_as<int64_t>(vm, "get_program_counter").value, -1);
    // Written as a subtraction because 2147483648 does not fit in an int; the result is the
    // smallest 32-bit value.
    ASSERT_EQ(text("set_registers", {1, Value::int32_array({-2147483647 - 1})}), "");
    EXPECT_EQ(engine.ptrcall_as<int64_t>(vm, "get_program_counter").value, -2147483648LL);
}

TEST_P(MachineCalls, ArgumentsAndResultsAreCopies) {
    Value values = Value::int32_array({0, 6, 3});
    ASSERT_EQ(text("set_registers", {5, values}), "");
    EXPECT_EQ(values.as_int32_array(), (std::vector<int32_t>{0, 6, 3}));
    // The caller's list written afterwards, the way a plug-in writes one.
    ASSERT_TRUE(orvane_test::write_int32_element(values, 1, 99));
    // Shows that the write really reached the caller's list. Without this, the next check would
    // pass even if nothing had been written.
    EXPECT_EQ(values.as_int32_array(), (std::vector<int32_t>{0, 99, 3}));
    // The machine still has the 6 it was given, and the two registers without a preloaded value
    // were filled with zeros to make up the size of 5.
    EXPECT_EQ(registers(), (std::vector<int32_t>{0, 6, 3, 0, 0}));

    // The same in the other direction: writing to a returned list must not reach the registers,
    // which are read again through a new call.
    Value out = run("get_registers");
    ASSERT_TRUE(orvane_test::write_int32_element(out, 0, 42));
    EXPECT_EQ(out.as_int32_array(), (std::vector<int32_t>{42, 6, 3, 0, 0}));
    EXPECT_EQ(registers(), (std::vector<int32_t>{0, 6, 3, 0, 0}));

    const Value source = Value::string("set 1 /1\nnonsense\n");
    const Value errors = run("parse_source_code", {source});
    EXPECT_EQ(source.as_string(), "set 1 /1\nnonsense\n");  // the machine upper-cased its own copy
    EXPECT_EQ(errors.as_string_array().size(), 1u);
    // The line that gave an error does not empty the program: its size is 2 although one error
    // came back.
    EXPECT_EQ(run("get_program_size"), Value(2));
}

// Works out 6 * 3 by repeated addition. Register 0 is the program counter, register 1 holds 6,
// register 2 counts down from 3 and register 3 collects 6, 12, 18. One round takes five calls and
// ends with the counter back at 0, so the rounds end at calls 5, 10 and 15. Two more calls take
// the counter to 2 and then to 100, which makes 17.
TEST_P(MachineCalls, WorkedExample) {
    ASSERT_EQ(text("set_registers", {5, Value::int32_array({0, 6, 3, 0, 1})}), "");
    // Parsed after the registers were set: the first checkpoint relies on the values surviving the
    // parse. An empty list means that no line gave an error.
    EXPECT_EQ(run("parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)}),
              Value::string_array({}));
    EXPECT_EQ(run("get_program_size"), Value(6));
    const std::vector<std::pair<int, std::vector<int32_t>>> checkpoints = {
        {1, {1, 6, 3, 0, 1}},   {2, {3, 6, 3, 0, 1}},   {3, {4, 6, 3, 6, 1}},
        {4, {5, 6, 2, 6, 1}},   {5, {0, 6, 2, 6, 1}},   {10, {0, 6, 1, 12, 1}},
        {15, {0, 6, 0, 18, 1}}, {16, {2, 6, 0, 18, 1}}, {17, {100, 6, 0, 18, 1}},
    };
    // Walks the checkpoints alongside the calls, so they have to be listed by rising call number.
    // One out of order would never match, and those after it would not be compared.
    size_t next = 0;
    for (int call = 1; call <= 17; ++call) {
        EXPECT_EQ(text("run_step"), "") << call;
        if (next < checkpoints.size() && checkpoints[next].first == call) {
            EXPECT_EQ(registers(), checkpoints[next].second) << call;
            ++next;
        }
    }
    // The program has 6 steps, so a counter of 100 lies outside it. The 18th call says so and
    // leaves the registers as they were.
    EXPECT_EQ(text("run_step"), "Program counter pointing outside program scope: 100");
    EXPECT_EQ(registers(), (std::vector<int32_t>{100, 6, 0, 18, 1}));
    EXPECT_EQ(run("get_program_counter"), Value(100));

    // Setting the registers puts the counter back to 0 and keeps the program, so run_all can start
    // over without another parse. It returns "" where run_step gave a message: leaving the
    // program's range is its normal end.
    ASSERT_EQ(text("set_registers", {5, Value::int32_array({0, 6, 3, 0, 1})}), "");
    EXPECT_EQ(text("run_all"), "");
    EXPECT_EQ(registers(), (std::vector<int32_t>{100, 6, 0, 18, 1}));

    // With four registers the fourth step names a register that is not there.
    ASSERT_EQ(text("set_registers", {4, Value::int32_array({0, 6, 3, 0})}), "");
    EXPECT_EQ(text("run_all"),
              "Execution failed at line: 5 with error: Pointing outside register memory at /4");
    EXPECT_EQ(registers(), (std::vector<int32_t>{4, 6, 3, 6}));
}

INSTANTIATE_TEST_SUITE_P(Builds, MachineCalls,
                         ::testing::Combine(::testing::ValuesIn(plugin_builds()),
                                            ::testing::Values(Path::Dynamic, Path::Pointer)),
                         build_and_path_name);

// What a machine holds, for comparing two machines.
std::string machine_state(Engine &p_engine, const Instance &p_vm) {
    // Reads the state through the same public methods a script would use. The instructions
    // themselves are not part of the text, only their number.
    // RefusedTypedCallsLeaveTheMachineAsItWas compares it with a literal, so the format is fixed
    // by that test too.
    return "registers " + p_engine.call(p_vm, "get_registers").value.stringify() + ", size " +
           p_engine.call(p_vm, "get_program_size").value.stringify();
}

// A dynamic call that does not fit the method. The engine hands the plug-in every dynamic call as
// it is, whatever its argument count, and so does the host. A wrong count is refused by every
// build, before the binding library's call path (godot-cpp's release build would read its empty
// list of default arguments for a missing one). A wrong type is refused by the bundled layer;
// godot-cpp's debug build reports the invalid argument and still runs the method with the argument
// converted as a Variant converts, and its release build runs it so without a word.
TEST_P(Machine, RefusedDynamicCallsPerBuild) {
    struct Case {
        const char *method;
        std::vector<Value> args;
        GDExtensionCallErrorType error;
        // Counts from 0, whereas the messages count from 1: the bad second argument of
        // set_registers is 1 here and "argument 2" in the text.
        int32_t argument;
        // Depends on the error: for a wrong count it is the number of arguments the method takes,
        // for a wrong type the Variant type code it wanted.
        int32_t expected;
        // Null where the wording is not compared; the error code and the expected value still are.
        const char *message;
        // The call the method runs when it runs anyway (godot-cpp).
        std::vector<Value> runs_as;
    };
    const Case cases[] = {
        {"get_registers",
         {1},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         0,
         "'OrvaneVirtualMachine::get_registers': Method expected 0 arguments, but called with 1",
         {}},
        {"run_step",
         {Value(), Value()},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         0,
         nullptr,
         {}},
        {"parse_source_code",
         {},
         GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS,
         0,
         1,
         "'OrvaneVirtualMachine::parse_source_code': Method expected 1 arguments, but called "
         "with 0",
         {}},
        {"parse_source_code",
         {Value::string("CLR /1"), Value::string("CLR /2")},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         1,
         nullptr,
         {}},
        {"set_registers", {}, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, nullptr, {}},
        {"set_registers",
         {1},
         GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS,
         0,
         2,
         "'OrvaneVirtualMachine::set_registers': Method expected 2 arguments, but called with 1",
         {}},
        {"set_registers",
         {Value::string("1"), Value::int32_array({})},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         0,
         GDEXTENSION_VARIANT_TYPE_INT,
         "'OrvaneVirtualMachine::set_registers': Cannot convert argument 1 from String to int",
         {1, Value::int32_array({})}},
        {"set_registers",
         {2, Value::string("1")},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         1,
         GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY,
         "'OrvaneVirtualMachine::set_registers': Cannot convert argument 2 from String to "
         "PackedInt32Array",
         {2, Value::int32_array({})}},
        {"parse_source_code",
         {5},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         0,
         GDEXTENSION_VARIANT_TYPE_STRING,
         nullptr,
         {Value::string("5")}},
    };
    const Binding binding = GetParam().binding;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        // The machine and a twin prepared alike; the twin gets the call the method would run as.
        Instance twin = engine.create(kVmClass);
        // The same vm serves all the cases, so both machines are set up again each time. Otherwise
        // what an earlier case ran would still be in vm but not in the new twin.
        for (const Instance *each : {&vm, &twin}) {
            ASSERT_TRUE(
                engine.call(*each, "set_registers", {3, Value::int32_array({0, 7, 8})}).ok());
            ASSERT_TRUE(
                engine.call(*each, "parse_source_code", {Value::string("SKIP\nSKIP")}).ok());
        }
        const bool wrong_count = c.error != GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
        // Together with the next line this gives three outcomes for a wrong type: the bundled
        // layer reports it and does not run, godot-cpp's debug build reports it and runs, and its
        // release build runs without reporting. A wrong count is reported and not run in all
        // three.
        const bool reported = wrong_count || binding != Binding::GodotCppRelease;
        const bool runs = !wrong_count && binding != Binding::Orvane;
        // For example, a size given as the string "1" runs as size 1 in both godot-cpp builds, so
        // the twin is given the integer 1 and both end up with a single zero register.
        if (runs) {
            ASSERT_TRUE(engine.call(twin, c.method, c.runs_as).ok());
        }

        const CallResult result = engine.call(vm, c.method, c.args);
        if (reported) {
            EXPECT_EQ(result.error.error, c.error);
            // The argument index is compared only for a wrong type, since a wrong count is not the
            // fault of one particular argument.
            if (c.error == GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT) {
                EXPECT_EQ(result.error.argument, c.argument);
            }
            EXPECT_EQ(result.error.expected, c.expected);
            if (c.message != nullptr) {
                EXPECT_EQ(result.message, c.message);
            }
        } else {
            EXPECT_TRUE(result.ok()) << result.message;
        }
        // A refused call leaves the machine as its untouched twin; one that runs, as the twin
        // that ran it.
        EXPECT_EQ(machine_state(engine, vm), machine_state(engine, twin));
    }
}

// Typed calls are checked by the engine before they reach any plug-in: every build alike.
TEST_P(Machine, RefusedTypedCallsLeaveTheMachineAsItWas) {
    // Set up once for the whole loop, which works because no case may change the machine: a call
    // that got through would also fail the comparison in the cases after it.
    ASSERT_TRUE(engine.call(vm, "set_registers", {3, Value::int32_array({0, 7, 8})}).ok());
    const std::pair<const char *, std::vector<Value>> cases[] = {
        {"get_registers", {1}},
        {"parse_source_code", {}},
        {"set_registers", {1}},
        {"set_registers", {Value::string("1"), Value::int32_array({})}},
        {"set_registers", {2, Value::string("1")}},
        {"run_all", {Value()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const CallResult result = engine.ptrcall(vm, c.first, c.second);
        EXPECT_FALSE(result.ok());
        // A refused typed call has to explain itself, but its wording is left open, unlike that of
        // some dynamic calls above.
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(machine_state(engine, vm), "registers [0, 7, 8], size 0");
    }
}

// --- the terrain engine ---

class Terrain : public ::testing::TestWithParam<PluginBuild> {};

TEST_P(Terrain, InstanceIsAnEmptyRefCounted) {
    Engine engine;
    ASSERT_TRUE(engine.load(GetParam().terrain));
    const orvane::engine::ClassInfo *info = engine.find_class(kTerrainClass);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->methods.empty());
    Instance terrain = engine.create(kTerrainClass);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain.get_class(), kTerrainClass);
    EXPECT_TRUE(terrain.is_class("RefCounted"));
    EXPECT_TRUE(terrain.is_class("Object"));
    EXPECT_FALSE(terrain.is_class(kVmClass));
    // The method belongs to the machine's class, which is not even loaded in this engine, so the
    // call has to fail as an invalid method.
    EXPECT_EQ(engine.call(terrain, "run_step").error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD);
    // Copying an Instance takes another reference to the same object instead of making a new one,
    // hence the count of 2. The copy has to stay in scope until the count is read.
    Instance second = terrain;
    EXPECT_EQ(terrain.reference_count(), 2u);
    EXPECT_NE(terrain.instance_ptr(), nullptr);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Builds, Terrain, ::testing::ValuesIn(plugin_builds()), build_name);

// --- what the engine sees of both plug-ins ---

class BothPlugins : public ::testing::TestWithParam<PluginBuild> {};

// str() of a machine or a terrain engine reads as the engine's usual text for an object,
// "<Class#ID>" (the id as the signed number the engine prints), in every build.
TEST_P(BothPlugins, ObjectsReadAsTheEngineUsualText) {
    Engine engine;
    for (const Plugin &plugin : kPlugins) {
        // Turned into a std::string so that the characters are compared; with two plain pointers
        // this would compare addresses.
        if (plugin.class_name == std::string("TypeProbe")) {
            continue;  // a test class of no plug-in
        }
        SCOPED_TRACE(plugin.name);
        ASSERT_TRUE(engine.load(GetParam().*plugin.gdextension));
        const Instance object = engine.create(plugin.class_name);
        ASSERT_TRUE(object);
        // The cast matters for ids with the top bit set: as a signed number they print with a
        // minus sign, while the unsigned id would give a different text.
        EXPECT_EQ(object.to_value().stringify(),
                  std::string("<") + plugin.class_name + "#" +
                      std::to_string(static_cast<int64_t>(object.instance_id())) + ">");
    }
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

// Once the plug-ins are unloaded none of their StringNames is left: the engine lists such names at
// exit when verbose ("Orphan StringName: NAME (static: S, total: T)"), and so does the host when
// its last Engine goes. Every library is used the way a game uses it first.
TEST_P(BothPlugins, NoStringNameIsLeftOnceTheyAreUnloaded) {
    // Lives outside the inner block because the listener writes to it while the Engine is being
    // destroyed. The block ends before the comparison, so lines printed during that destruction
    // are included.
    std::vector<std::string> printed;
    {
        EngineOptions options;
        options.verbose = true;
        options.output_listener = [&printed](orvane::engine::OutputKind p_kind,
                                             const std::string &p_line) {
            // Keeps ordinary output only; lines of other kinds are dropped and do not take part in
            // the comparison below.
            if (p_kind == orvane::engine::OutputKind::Print) {
                printed.push_back(p_line);
            }
        };
        Engine engine(options);
        for (const Plugin &plugin : kPlugins) {
            ASSERT_TRUE(engine.load(GetParam().*plugin.gdextension)) << plugin.name;
            EXPECT_FALSE(engine.create(plugin.class_name).to_value().stringify().empty());
        }
        const Instance vm = engine.create(kVmClass);
        engine.set_project_setting("orvane_vm/run_all/step_limit", 100);
        // The last two entries have wrong argument counts on purpose, so that the refusing code
        // paths also get their chance to leave a name behind. The results are ignored, since only
        // the printed lines count here.
        const std::pair<const char *, std::vector<Value>> calls[] = {
            {"set_registers", {3, Value::int32_array({0, 7, 8})}},
            {"parse_source_code", {Value::string("ADD /1 /2 /1\nJMP -1")}},
            {"run_step", {}},
            {"run_all", {}},
            {"get_registers", {}},
            {"set_registers", {1}},
            {"parse_source_code", {}},
        };
        // Each entry is called both ways, so names created by either call path are covered.
        for (const auto &call : calls) {
            engine.call(vm, call.first, call.second);
            engine.ptrcall(vm, call.first, call.second);
        }
        engine.call(engine.create("TypeProbe"), "print_type", {vm.to_value()});
    }
    // The single line comes from print_type, which was given an object, type code 24. A leftover
    // StringName would add its own line after it and make the lists differ.
    const std::vector<std::string> expected = {"Type: 24"};
    EXPECT_EQ(printed, expected);
}

INSTANTIATE_TEST_SUITE_P(Builds, BothPlugins, ::testing::ValuesIn(plugin_builds()), build_name);

// --- TypeProbe through the test-only library ---

class TypeProbeTest : public ::testing::TestWithParam<std::tuple<PluginBuild, Path>> {
protected:
    void SetUp() override {
        LoadResult result = engine.load(std::get<0>(GetParam()).type_probe);
        ASSERT_TRUE(result) << result.error;
        probe = engine.create("TypeProbe");
        ASSERT_TRUE(probe);
    }
    // Declared before probe, so that the probe is released before its engine is destroyed.
    Engine engine;
    Instance probe;
};

TEST_P(TypeProbeTest, PrintsTheTypeCode) {
    // Held in a variable of its own so that the object stays alive while its value is used in the
    // table.
    Instance object = engine.create("RefCounted");
    const std::pair<Value, const char *> cases[] = {
        {Value(), "Type: 0"},
        {Value(7), "Type: 2"},
        {Value(-9), "Type: 2"},
        {Value(2.5), "Type: 3"},
        {Value::string("text"), "Type: 4"},
        {Value(true), "Type: 1"},
        {Value::int32_array({1}), "Type: 30"},
        {Value::string_array({"a"}), "Type: 34"},
        {object.to_value(), "Type: 24"},
        {probe.to_value(), "Type: 24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        // Without this the lines of earlier cases would still be in the list, and the comparison
        // with a single line would fail from the second case on.
        engine.clear_captured();
        CallResult result = invoke(engine, std::get<1>(GetParam()), probe, "print_type", {c.first});
        EXPECT_TRUE(result.ok()) << result.message;
        // print_type returns nothing, which has to arrive as nil on both call paths.
        EXPECT_TRUE(result.value.is_nil());
        EXPECT_EQ(engine.printed_lines(), std::vector<std::string>{c.second});
    }
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Builds, TypeProbeTest,
                         ::testing::Combine(::testing::ValuesIn(plugin_builds()),
                                            ::testing::Values(Path::Dynamic, Path::Pointer)),
                         build_and_path_name);

// Checks the registration once per build. It has its own fixture because its parameter is the
// build alone, while TypeProbeTest also takes the call path.
class TypeProbe : public ::testing::TestWithParam<PluginBuild> {};

TEST_P(TypeProbe, BindsOneConstMethodTakingAnyValue) {
    Engine engine;
    ASSERT_TRUE(engine.load(GetParam().type_probe));
    const orvane::engine::ClassInfo *info = engine.find_class("TypeProbe");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->methods.size(), 1u);
    const orvane::engine::MethodInfo &method = info->methods[0];
    EXPECT_EQ(method.name, "print_type");
    EXPECT_EQ(method.flags, 5u);  // normal | const
    EXPECT_FALSE(method.has_return);
    ASSERT_EQ(method.arguments.size(), 1u);
    EXPECT_EQ(method.arguments[0].name, "variant");
    // NIL stands for "any value" here, not for an argument that must be null: the suite above
    // passes integers, strings, arrays and objects to the same argument. The usage checked next
    // therefore differs from the 6 of the machine's typed arguments.
    EXPECT_EQ(method.arguments[0].type, GDEXTENSION_VARIANT_TYPE_NIL);
    EXPECT_EQ(method.arguments[0].usage, 131078u);
    EXPECT_EQ(method.arguments[0].hint, 0u);
    EXPECT_EQ(method.argument_metadata[0], GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);
    EXPECT_TRUE(method.default_arguments.empty());

    // A wrong argument count is refused by every build, before print_type runs.
    Instance probe = engine.create("TypeProbe");
    CallResult too_few = engine.call(probe, "print_type", {});
    EXPECT_EQ(too_few.error.error, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS);
    // The number of arguments the method takes, not the number that was passed; it is 1 for the
    // call with too many arguments as well.
    EXPECT_EQ(too_few.error.expected, 1);
    CallResult too_many = engine.call(probe, "print_type", {Value(), 1});
    EXPECT_EQ(too_many.error.error, GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS);
    EXPECT_EQ(too_many.error.expected, 1);
    // print_type prints a line even for nil, so an empty list shows that neither refused call
    // reached it.
    EXPECT_TRUE(engine.printed_lines().empty());
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Builds, TypeProbe, ::testing::ValuesIn(plugin_builds()), build_name);

}  // namespace
