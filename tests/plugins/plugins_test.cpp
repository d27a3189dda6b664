// orvane_vm, orvane_terrain and TypeProbe, loaded through their .gdextension files in the engine
// stand-in and used the way the engine uses them.
#include <orvane_engine/engine.hpp>
#include <orvane_test/conversions.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::Variant;
using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Extension;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane::engine::Version;
using orvane_test::packed;
using orvane_test::TERRAIN_GDEXTENSION;
using orvane_test::utf8;
using orvane_test::values;
using orvane_test::VM_GDEXTENSION;

const std::string kTypeProbe = ORVANE_TYPE_PROBE_GDEXTENSION;

const char *const kVmClass = "OrvaneVirtualMachine";
const char *const kTerrainClass = "OrvaneTerrainEngine";

struct Plugin {
    const char *name;
    std::string gdextension;
    const char *class_name;
};

const Plugin kPlugins[] = {
    {"vm", VM_GDEXTENSION, kVmClass},
    {"terrain", TERRAIN_GDEXTENSION, kTerrainClass},
    {"type_probe", kTypeProbe, "TypeProbe"},
};

std::string plugin_name(const ::testing::TestParamInfo<Plugin> &p_info) {
    return p_info.param.name;
}

// The two ways the engine calls a method.
enum class Path { Dynamic, Pointer };

std::string path_name(const ::testing::TestParamInfo<Path> &p_info) {
    return p_info.param == Path::Dynamic ? "Dynamic" : "Pointer";
}

// Test listings show parameters by name, not as dumps of their bytes.
void PrintTo(Path p_path, std::ostream *p_out) {
    *p_out << (p_path == Path::Dynamic ? "Dynamic" : "Pointer");
}
void PrintTo(const Plugin &p_plugin, std::ostream *p_out) {
    *p_out << p_plugin.name;
}

CallResult invoke(Engine &p_engine, Path p_path, const Instance &p_instance, const char *p_method,
                  const std::vector<Variant> &p_args = {}) {
    return p_path == Path::Dynamic ? p_engine.call(p_instance, p_method, p_args)
                                   : p_engine.ptrcall(p_instance, p_method, p_args);
}

// --- every plug-in: levels, versions, refusals, editor ---

class EachPlugin : public ::testing::TestWithParam<Plugin> {};

TEST_P(EachPlugin, OnlyLevelTwoRegistersAndTheClassGoesWithLevelTwo) {
    Engine engine;
    LoadResult result = engine.open(GetParam().gdextension);
    ASSERT_TRUE(result) << result.error;
    Extension &extension = *result.extension;
    EXPECT_EQ(extension.minimum_level(), GDEXTENSION_INITIALIZATION_SCENE);
    const std::vector<std::string> just_the_class = {GetParam().class_name};
    const std::vector<std::string> nothing;
    for (int level = 0; level <= 3; ++level) {
        ASSERT_EQ(extension.initialize_level(static_cast<GDExtensionInitializationLevel>(level)),
                  "");
        EXPECT_EQ(engine.extension_class_names(), level >= 2 ? just_the_class : nothing) << level;
    }
    const orvane::engine::ClassInfo *info = engine.find_class(GetParam().class_name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->parent, "RefCounted");
    EXPECT_TRUE(info->is_exposed);
    EXPECT_FALSE(info->is_virtual || info->is_abstract || info->is_runtime);
    EXPECT_EQ(info->icon_path, "");

    // The terminator runs for level 3 and changes nothing; the class goes with level 2.
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_EDITOR), "");
    EXPECT_EQ(engine.extension_class_names(), just_the_class);
    EXPECT_TRUE(engine.create(GetParam().class_name));
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_SCENE), "");
    EXPECT_EQ(engine.extension_class_names(), nothing);
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_SERVERS), "");
    ASSERT_EQ(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_CORE), "");
    engine.unload(&extension);
    EXPECT_TRUE(engine.error_lines().empty());
    EXPECT_TRUE(engine.editor_help_documents().empty());
}

TEST_P(EachPlugin, EditorGetsNoDocumentation) {
    EngineOptions options;
    options.editor = true;
    Engine engine(options);
    LoadResult result = engine.load(GetParam().gdextension);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.extension->current_level(), GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_TRUE(engine.class_exists(GetParam().class_name));
    EXPECT_TRUE(engine.editor_help_documents().empty());
    EXPECT_TRUE(engine.error_lines().empty());
}

// A copy of the plug-in's .gdextension file, next to it, that lets any engine from 4.1 on try the
// library, so that the library's own version check is what decides.
std::string permissive_copy(const std::string &p_gdextension) {
    std::ifstream in(p_gdextension);
    std::string contents;
    std::string line;
    while (std::getline(in, line)) {
        contents += (line.rfind("compatibility_minimum", 0) == 0 ? "compatibility_minimum = \"4.1\""
                                                                 : line) +
                    "\n";
    }
    const std::string path = (fs::path(p_gdextension).parent_path() /
                              ("any_engine_" + std::to_string(getpid()) + ".gdextension"))
                                 .string();
    std::ofstream(path) << contents;
    return path;
}

TEST_P(EachPlugin, LibraryRefusesEnginesOlderThan441) {
    const std::string path = permissive_copy(GetParam().gdextension);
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
            EXPECT_TRUE(engine.error_lines().empty());
            EXPECT_EQ(engine.extension_class_names(),
                      std::vector<std::string>{GetParam().class_name});
        } else {
            EXPECT_EQ(engine.error_lines(),
                      std::vector<std::string>{
                          "ERROR: Cannot load a GDExtension built for Godot 4.4.1 using an older "
                          "version of Godot (" +
                          c.first.to_string() + ")."});
            EXPECT_NE(result.error.find("returned 0"), std::string::npos) << result.error;
            EXPECT_TRUE(engine.extension_class_names().empty());
        }
    }
    fs::remove(path);
}

TEST_P(EachPlugin, GdextensionFileAsksFor441) {
    EngineOptions options;
    options.version = Version{4, 4, 0};
    Engine engine(options);
    LoadResult result = engine.load(GetParam().gdextension);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "'" + GetParam().gdextension +
                                "' needs Godot 4.4.1 or later (compatibility_minimum), but this "
                                "engine is 4.4.0.");
}

TEST_P(EachPlugin, MissingInterfaceFunctionRefusesAndRegistersNothing) {
    const char *names[] = {"classdb_register_extension_class4",
                           "classdb_register_extension_class_method", "object_set_instance",
                           "editor_help_load_xml_from_utf8_chars_and_len"};
    for (const char *name : names) {
        EngineOptions options;
        options.withheld_functions = {name};
        Engine engine(options);
        LoadResult result = engine.load(GetParam().gdextension);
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

INSTANTIATE_TEST_SUITE_P(Plugins, EachPlugin, ::testing::ValuesIn(kPlugins), plugin_name);

// --- the machine ---

class Machine : public ::testing::Test {
protected:
    void SetUp() override {
        LoadResult result = engine.load(VM_GDEXTENSION);
        ASSERT_TRUE(result) << result.error;
        vm = engine.create(kVmClass);
        ASSERT_TRUE(vm);
    }
    void TearDown() override { EXPECT_TRUE(engine.error_lines().empty()); }

    Engine engine;
    Instance vm;
};

TEST_F(Machine, SevenMethodsInOrder) {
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
    ASSERT_EQ(info->methods.size(), 7u);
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
        EXPECT_EQ(method.flags, 1u);
        EXPECT_TRUE(method.has_return);
        EXPECT_EQ(method.return_info.type, expected[i].return_type);
        EXPECT_EQ(method.return_info.name, "");
        EXPECT_EQ(method.return_metadata, expected[i].return_metadata);
        plain(method.return_info);
        EXPECT_TRUE(method.default_arguments.empty());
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

TEST_F(Machine, InnerOperationsAreNotOffered) {
    for (const char *name :
         {"run_executable_step", "string_to_instruction", "validate_and_parse_pointer",
          "validate_and_parse_literal", "instruction_to_executable_step"}) {
        EXPECT_EQ(engine.find_class(kVmClass)->find_method(name), nullptr) << name;
        EXPECT_EQ(engine.call(vm, name, {}).error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD)
            << name;
    }
}

TEST_F(Machine, InstanceReportsItsClass) {
    EXPECT_EQ(vm.get_class(), kVmClass);
    EXPECT_TRUE(vm.is_ref_counted());
    EXPECT_TRUE(vm.is_class("Object"));
}

class MachineCalls : public Machine, public ::testing::WithParamInterface<Path> {
protected:
    CallResult run(const char *p_method, const std::vector<Variant> &p_args = {}) {
        CallResult result = invoke(engine, GetParam(), vm, p_method, p_args);
        EXPECT_TRUE(result.ok()) << p_method << ": " << result.message;
        return result;
    }
    std::vector<int32_t> registers() { return values(run("get_registers").value); }
};

TEST_P(MachineCalls, NewInstanceIsEmpty) {
    EXPECT_EQ(run("get_program_size").value, Variant(int64_t(0)));
    EXPECT_EQ(registers(), std::vector<int32_t>{});
    EXPECT_EQ(utf8(run("run_step").value), "No program is compiled to run.");
}

TEST_P(MachineCalls, SizeKeepsTheLow32Bits) {
    struct Case {
        int64_t size;
        std::string result;
        std::vector<int32_t> registers;
    };
    const std::vector<int32_t> before = {5, 6};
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
        ASSERT_EQ(utf8(run("set_registers", {int64_t(2), packed({5, 6})}).value), "");
        EXPECT_EQ(utf8(run("set_registers", {c.size, PackedInt32Array()}).value), c.result);
        EXPECT_EQ(registers(), c.registers);
    }
}

TEST_P(MachineCalls, Int32ResultsAreSignExtended) {
    const int32_t counters[] = {-1, -2147483648, 2147483647, 0};
    for (int32_t counter : counters) {
        ASSERT_EQ(utf8(run("set_registers", {int64_t(1), packed({counter})}).value), "");
        const Variant value = run("get_program_counter").value;
        EXPECT_EQ(value.get_type(), Variant::INT);
        EXPECT_EQ(static_cast<int64_t>(value), int64_t(counter));
    }
    if (GetParam() == Path::Pointer) {
        EXPECT_EQ(engine.ptrcall_as<int64_t>(vm, "get_program_counter").value, 0);
        ASSERT_EQ(utf8(run("set_registers", {int64_t(1), packed({-1})}).value), "");
        EXPECT_EQ(engine.ptrcall_as<int64_t>(vm, "get_program_counter").value, -1);
    }
}

TEST_P(MachineCalls, ArgumentsAndResultsAreCopies) {
    PackedInt32Array values = packed({0, 6, 3});
    ASSERT_EQ(utf8(run("set_registers", {int64_t(5), values}).value), "");
    EXPECT_EQ(std::vector<int32_t>(values.begin(), values.end()), (std::vector<int32_t>{0, 6, 3}));
    values.set(1, 99);  // the caller's list afterwards
    EXPECT_EQ(registers(), (std::vector<int32_t>{0, 6, 3, 0, 0}));

    PackedInt32Array out = run("get_registers").value;
    out.set(0, 42);
    out.push_back(7);
    EXPECT_EQ(registers(), (std::vector<int32_t>{0, 6, 3, 0, 0}));

    const String source("set 1 /1\nnonsense\n");
    const PackedStringArray errors = run("parse_source_code", {source}).value;
    EXPECT_EQ(utf8(source), "set 1 /1\nnonsense\n");  // the machine upper-cased its own copy
    EXPECT_EQ(errors.size(), 1);
    PackedStringArray errors_copy = errors;
    errors_copy.set(0, String("changed"));
    EXPECT_EQ(run("get_program_size").value, Variant(int64_t(2)));
}

TEST_P(MachineCalls, WorkedExample) {
    const String program("ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1");
    ASSERT_EQ(utf8(run("set_registers", {int64_t(5), packed({0, 6, 3, 0, 1})}).value), "");
    EXPECT_EQ(PackedStringArray(run("parse_source_code", {program}).value).size(), 0);
    EXPECT_EQ(run("get_program_size").value, Variant(int64_t(6)));
    const std::vector<std::pair<int, std::vector<int32_t>>> checkpoints = {
        {1, {1, 6, 3, 0, 1}},   {2, {3, 6, 3, 0, 1}},   {3, {4, 6, 3, 6, 1}},
        {4, {5, 6, 2, 6, 1}},   {5, {0, 6, 2, 6, 1}},   {10, {0, 6, 1, 12, 1}},
        {15, {0, 6, 0, 18, 1}}, {16, {2, 6, 0, 18, 1}}, {17, {100, 6, 0, 18, 1}},
    };
    size_t next = 0;
    for (int call = 1; call <= 17; ++call) {
        EXPECT_EQ(utf8(run("run_step").value), "") << call;
        if (next < checkpoints.size() && checkpoints[next].first == call) {
            EXPECT_EQ(registers(), checkpoints[next].second) << call;
            ++next;
        }
    }
    EXPECT_EQ(utf8(run("run_step").value), "Program counter pointing outside program scope: 100");
    EXPECT_EQ(registers(), (std::vector<int32_t>{100, 6, 0, 18, 1}));
    EXPECT_EQ(run("get_program_counter").value, Variant(int64_t(100)));

    ASSERT_EQ(utf8(run("set_registers", {int64_t(5), packed({0, 6, 3, 0, 1})}).value), "");
    EXPECT_EQ(utf8(run("run_all").value), "");
    EXPECT_EQ(registers(), (std::vector<int32_t>{100, 6, 0, 18, 1}));

    // With four registers the fourth step names a register that is not there.
    ASSERT_EQ(utf8(run("set_registers", {int64_t(4), packed({0, 6, 3, 0})}).value), "");
    EXPECT_EQ(utf8(run("run_all").value),
              "Execution failed at line: 5 with error: Pointing outside register memory at /4");
    EXPECT_EQ(registers(), (std::vector<int32_t>{4, 6, 3, 6}));
}

INSTANTIATE_TEST_SUITE_P(Plugins, MachineCalls, ::testing::Values(Path::Dynamic, Path::Pointer),
                         path_name);

TEST_F(Machine, RefusedDynamicCallsLeaveTheMachineAsItWas) {
    ASSERT_TRUE(engine.call(vm, "set_registers", {int64_t(3), packed({0, 7, 8})}).ok());
    ASSERT_TRUE(engine.call(vm, "parse_source_code", {String("SKIP\nSKIP")}).ok());
    struct Case {
        const char *method;
        std::vector<Variant> args;
        GDExtensionCallErrorType error;
        int32_t argument;
        int32_t expected;
        const char *message;
    };
    const Case cases[] = {
        {"get_registers",
         {int64_t(1)},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         0,
         "Invalid call to function 'get_registers' in base 'OrvaneVirtualMachine'. Too many "
         "arguments: expected 0 argument(s), got 1."},
        {"run_step",
         {Variant(), Variant()},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         0,
         nullptr},
        {"parse_source_code",
         {},
         GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS,
         0,
         1,
         "Invalid call to function 'parse_source_code' in base 'OrvaneVirtualMachine'. Too few "
         "arguments: expected 1 argument(s), got 0."},
        {"parse_source_code",
         {String("CLR /1"), String("CLR /2")},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         0,
         1,
         nullptr},
        {"set_registers", {int64_t(1)}, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, nullptr},
        {"set_registers",
         {String("1"), PackedInt32Array()},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         0,
         GDEXTENSION_VARIANT_TYPE_INT,
         "Invalid call to function 'set_registers' in base 'OrvaneVirtualMachine'. Invalid "
         "argument 1 'size': cannot convert from String to int."},
        {"set_registers",
         {int64_t(1), String("1")},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         1,
         GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY,
         "Invalid call to function 'set_registers' in base 'OrvaneVirtualMachine'. Invalid "
         "argument 2 'preloaded_values': cannot convert from String to PackedInt32Array."},
        {"parse_source_code",
         {int64_t(5)},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         0,
         GDEXTENSION_VARIANT_TYPE_STRING,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        CallResult result = engine.call(vm, c.method, c.args);
        EXPECT_EQ(result.error.error, c.error);
        if (c.error == GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT) {
            EXPECT_EQ(result.error.argument, c.argument);
        }
        EXPECT_EQ(result.error.expected, c.expected);
        if (c.message != nullptr) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_EQ(values(engine.call(vm, "get_registers").value), (std::vector<int32_t>{0, 7, 8}));
        EXPECT_EQ(engine.call(vm, "get_program_size").value, Variant(int64_t(2)));
    }
}

// --- the terrain engine ---

TEST(Terrain, InstanceIsAnEmptyRefCounted) {
    Engine engine;
    ASSERT_TRUE(engine.load(TERRAIN_GDEXTENSION));
    const orvane::engine::ClassInfo *info = engine.find_class(kTerrainClass);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->methods.empty());
    Instance terrain = engine.create(kTerrainClass);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain.get_class(), kTerrainClass);
    EXPECT_TRUE(terrain.is_class("RefCounted"));
    EXPECT_TRUE(terrain.is_class("Object"));
    EXPECT_FALSE(terrain.is_class(kVmClass));
    EXPECT_EQ(engine.call(terrain, "run_step").error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD);
    Instance second = terrain;
    EXPECT_EQ(terrain.reference_count(), 2u);
    EXPECT_NE(terrain.instance_ptr(), nullptr);
}

// --- TypeProbe through the test-only library ---

class TypeProbeTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        LoadResult result = engine.load(kTypeProbe);
        ASSERT_TRUE(result) << result.error;
        probe = engine.create("TypeProbe");
        ASSERT_TRUE(probe);
    }
    Engine engine;
    Instance probe;
};

TEST_P(TypeProbeTest, PrintsTheTypeCode) {
    Instance object = engine.create("RefCounted");
    const std::pair<Variant, const char *> cases[] = {
        {Variant(), "Type: 0"},
        {Variant(int64_t(7)), "Type: 2"},
        {Variant(int64_t(-9)), "Type: 2"},
        {Variant(String("text")), "Type: 4"},
        {Variant(true), "Type: 1"},
        {Variant(packed({1})), "Type: 30"},
        {object.to_variant(), "Type: 24"},
        {probe.to_variant(), "Type: 24"},
    };
    for (const auto &c : cases) {
        engine.clear_captured();
        CallResult result = invoke(engine, GetParam(), probe, "print_type", {c.first});
        EXPECT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(result.value.get_type(), Variant::NIL);
        EXPECT_EQ(engine.printed_lines(), std::vector<std::string>{c.second});
    }
    EXPECT_TRUE(engine.error_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Plugins, TypeProbeTest, ::testing::Values(Path::Dynamic, Path::Pointer),
                         path_name);

TEST(TypeProbe, BindsOneConstMethodTakingAnyValue) {
    Engine engine;
    ASSERT_TRUE(engine.load(kTypeProbe));
    const orvane::engine::ClassInfo *info = engine.find_class("TypeProbe");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->methods.size(), 1u);
    const orvane::engine::MethodInfo &method = info->methods[0];
    EXPECT_EQ(method.name, "print_type");
    EXPECT_EQ(method.flags, 5u);  // normal | const
    EXPECT_FALSE(method.has_return);
    ASSERT_EQ(method.arguments.size(), 1u);
    EXPECT_EQ(method.arguments[0].name, "variant");
    EXPECT_EQ(method.arguments[0].type, GDEXTENSION_VARIANT_TYPE_NIL);
    EXPECT_EQ(method.arguments[0].usage, 131078u);
    EXPECT_EQ(method.arguments[0].hint, 0u);
    EXPECT_EQ(method.argument_metadata[0], GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);
    EXPECT_TRUE(method.default_arguments.empty());

    Instance probe = engine.create("TypeProbe");
    const std::pair<std::vector<Variant>, GDExtensionCallErrorType> refused[] = {
        {{}, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS},
        {{Variant(), Variant(int64_t(1))}, GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS},
    };
    for (const auto &c : refused) {
        CallResult result = engine.call(probe, "print_type", c.first);
        EXPECT_EQ(result.error.error, c.second);
        EXPECT_EQ(result.error.expected, 1);
    }
    EXPECT_TRUE(engine.printed_lines().empty());
}

}  // namespace
