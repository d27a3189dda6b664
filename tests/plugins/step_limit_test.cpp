// run_all under the project setting orvane_vm/run_all/step_limit, for every build of the orvane_vm
// plug-in loaded in the engine host and called both ways the engine calls a method: the plug-in
// registers the setting when it loads and reads it through the engine's ProjectSettings on every
// run_all call, warning once about a value that is not an integer.
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/engine_values.hpp>
#include <orvane_test/platform_tags.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane::engine::PropertyInfo;
using orvane::engine::Value;
using orvane_test::PluginBuild;
using Registers = std::vector<int32_t>;

const char *const kSetting = "orvane_vm/run_all/step_limit";

// The worked example takes 17 steps from kStart to kEnd; with four registers its fourth step fails.
const Registers kStart = {0, 6, 3, 0, 1};
const Registers kEnd = {100, 6, 0, 18, 1};
const Registers kFourRegisters = {0, 6, 3, 0};
const Registers kFourRegistersFailed = {4, 6, 3, 6};
const std::string kFailure =
    "Execution failed at line: 5 with error: Pointing outside register memory at /4";

std::string reached(int64_t limit) {
    return "Step limit reached after " + std::to_string(limit) + " steps.";
}

// The one warning about a value of type `p_type` (the engine's name for it).
std::string warning(const std::string &p_type) {
    return "WARNING: Project setting \"orvane_vm/run_all/step_limit\" is of type " + p_type +
           ", not int: run_all runs without a step limit.";
}

// The setting as the engine's property list shows it: type, hint, hint string and usage
// (STORAGE | EDITOR | EDITOR_BASIC_SETTING); "" when the list has no such setting.
std::string listed(const Engine &p_engine) {
    for (const PropertyInfo &info : p_engine.project_settings_property_list()) {
        if (info.name == kSetting) {
            return Value::type_name(info.type) + " hint " + std::to_string(info.hint) + " '" +
                   info.hint_string + "' usage " + std::to_string(info.usage);
        }
    }
    return "";
}
const std::string kListed =
    "int hint 1 '0,1000000000,1,or_greater' usage " + std::to_string(2 | 4 | (1 << 27));

// The two ways the engine calls a method.
enum class Path { Dynamic, Pointer };

void PrintTo(Path p_path, std::ostream *p_out) {
    *p_out << (p_path == Path::Dynamic ? "Dynamic" : "Pointer");
}

class StepLimit : public ::testing::TestWithParam<std::tuple<PluginBuild, Path>> {
protected:
    void TearDown() override {
        if (engine != nullptr) {
            EXPECT_EQ(engine->error_lines(), std::vector<std::string>{});
        }
    }

    // Loads the plug-in (from `p_gdextension`, else the build's own file) in an engine whose
    // settings start as `p_settings`, makes a machine and gives it the worked example.
    void start(const std::map<std::string, Value> &p_settings = {},
               const std::string &p_gdextension = "") {
        EngineOptions options;
        options.project_settings = p_settings;
        engine = std::make_unique<Engine>(options);
        const LoadResult result =
            engine->load(p_gdextension.empty() ? std::get<0>(GetParam()).vm : p_gdextension);
        ASSERT_TRUE(result) << result.error;
        vm = make_machine();
    }

    Instance make_machine() {
        Instance machine = engine->create("OrvaneVirtualMachine");
        EXPECT_TRUE(machine);
        const CallResult parsed = engine->call(machine, "parse_source_code",
                                               {Value::string(orvane_test::WORKED_EXAMPLE)});
        EXPECT_EQ(parsed.value, Value::string_array({})) << parsed.message;
        return machine;
    }

    // The warnings (and errors) since the last look, which are then forgotten.
    std::vector<std::string> take_lines() {
        const std::vector<std::string> lines = engine->error_lines();
        engine->clear_captured();
        return lines;
    }

    Value run(const char *p_method, const std::vector<Value> &p_args = {}) {
        CallResult result = std::get<1>(GetParam()) == Path::Dynamic
                                ? engine->call(vm, p_method, p_args)
                                : engine->ptrcall(vm, p_method, p_args);
        EXPECT_TRUE(result.ok()) << p_method << ": " << result.message;
        return result.value;
    }
    std::string text(const char *p_method, const std::vector<Value> &p_args = {}) {
        const Value value = run(p_method, p_args);
        EXPECT_EQ(value.type(), GDEXTENSION_VARIANT_TYPE_STRING) << p_method;
        return value.as_string();
    }
    void set_registers(const Registers &p_values) {
        ASSERT_EQ(text("set_registers",
                       {static_cast<int64_t>(p_values.size()), Value::int32_array(p_values)}),
                  "");
    }
    Registers registers() { return run("get_registers").as_int32_array(); }
    void set_limit(const Value &p_limit) { engine->set_project_setting(kSetting, p_limit); }

    std::unique_ptr<Engine> engine;
    Instance vm;
};

// Absent, 0, negative and values of other types than int all leave run_all without a limit; each
// value of another type is warned about once, with the engine's name of its type.
TEST_P(StepLimit, NoLimitUnlessAPositiveInteger) {
    struct Case {
        const char *name;
        Value setting;  // NIL: not set at all
        bool warned;
    };
    const Case cases[] = {
        {"absent", Value(), false},
        {"zero", Value(0), false},
        {"minus five", Value(-5), false},
        {"most negative", Value(INT64_MIN), false},
        // Only an integer is a limit: a float, a bool or a text is none.
        {"float", Value(2.0), true},
        {"bool", Value(true), true},
        {"text", Value::string("3"), true},
        {"name", Value::string_name("3"), true},
        {"list", Value::int32_array({3}), true},
        {"long list", Value::int64_array({3}), true},
        {"texts", Value::string_array({"3"}), true},
        {"array", Value::array({Value(3)}), true},
        {"object", Value::object(nullptr), true},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_limit(c.setting);
        set_registers(kStart);
        EXPECT_EQ(text("run_all"), "");
        EXPECT_EQ(registers(), kEnd);
        EXPECT_EQ(take_lines(),
                  c.warned ? std::vector<std::string>{warning(Value::type_name(c.setting.type()))}
                           : std::vector<std::string>{});
    }
}

// Loading the plug-in registers the setting as the engine registers its own: an int of 0 (no
// limit) unless the project sets it, with that as its initial value, a range hint and shown among
// the basic settings.
TEST_P(StepLimit, TheSettingIsRegisteredWhenThePluginLoads) {
    start();
    EXPECT_TRUE(engine->has_project_setting(kSetting));
    EXPECT_EQ(engine->project_setting(kSetting).type(), GDEXTENSION_VARIANT_TYPE_INT);
    EXPECT_EQ(engine->project_setting(kSetting), Value(0));
    EXPECT_EQ(engine->project_setting_initial_value(kSetting).type(), GDEXTENSION_VARIANT_TYPE_INT);
    EXPECT_EQ(engine->project_setting_initial_value(kSetting), Value(0));
    EXPECT_EQ(listed(*engine), kListed);
    // Unloading leaves it, as the engine does; loading again keeps the value it has by then.
    engine->set_project_setting(kSetting, Value(9));
    vm = Instance();
    engine->unload(engine->extensions().front());
    EXPECT_EQ(engine->project_setting(kSetting), Value(9));
    ASSERT_TRUE(engine->load(std::get<0>(GetParam()).vm));
    EXPECT_EQ(engine->project_setting(kSetting), Value(9));
    EXPECT_EQ(listed(*engine), kListed);
}

// A value the project sets stays what it is, whatever its type; the registration describes it
// all the same.
TEST_P(StepLimit, TheProjectsValueSurvivesRegistration) {
    const Value values[] = {Value(250),           Value(0),   Value(-4), Value(2.5),
                            Value::string("100"), Value(true)};
    for (const Value &value : values) {
        SCOPED_TRACE(value);
        start({{kSetting, value}});
        EXPECT_EQ(engine->project_setting(kSetting).type(), value.type());
        EXPECT_EQ(engine->project_setting(kSetting), value);
        EXPECT_EQ(engine->project_setting_initial_value(kSetting), Value(0));
        EXPECT_EQ(listed(*engine), kListed);
        EXPECT_EQ(take_lines(), std::vector<std::string>{});  // nothing said before a run
    }
}

// A project folder with a project.godot and a copy of the build's orvane_vm.gdextension that
// names the build's library by its full path.
class ProjectFolder {
public:
    ProjectFolder(const std::string &p_gdextension, const std::string &p_project_godot) {
        std::string library;
        std::string entry;
        {
            Engine probe;
            const LoadResult opened = probe.open(p_gdextension);
            EXPECT_TRUE(opened) << opened.error;
            if (opened) {
                library = opened.extension->library_path();
                entry = opened.extension->entry_symbol();
            }
        }
        std::string folder = "orvane_step_limit_" + std::to_string(getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(folder.begin(), folder.end(), '/', '_');  // "Test/orvane_Dynamic"
        path_ = std::filesystem::temp_directory_path() / folder;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "addons" / "orvane_vm");
        std::ofstream(path_ / "project.godot", std::ios::binary) << p_project_godot;
        std::ofstream(gdextension(), std::ios::binary)
            << "[configuration]\nentry_symbol = \"" << entry
            << "\"\ncompatibility_minimum = \"4.4.1\"\n\n[libraries]\n"
            << orvane_test::own_entries(library);
    }
    ~ProjectFolder() { std::filesystem::remove_all(path_); }
    std::string gdextension() const {
        return (path_ / "addons" / "orvane_vm" / "orvane_vm.gdextension").string();
    }

private:
    std::filesystem::path path_;
};

// The setting in a project.godot, as the engine reads it: its value stays, an integer limits and
// another value is warned about at the first run_all.
TEST_P(StepLimit, AProjectGodotValueSurvivesRegistration) {
    struct Case {
        const char *line;
        Value value;
        std::string result;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"run_all/step_limit=5", Value(5), reached(5), {}},
        {"run_all/step_limit=0", Value(0), "", {}},
        {"run_all/step_limit=5.0", Value(5.0), "", {warning("float")}},
        {"run_all/step_limit=\"5\"", Value::string("5"), "", {warning("String")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const ProjectFolder project(
            std::get<0>(GetParam()).vm,
            std::string("config_version=5\n\n[orvane_vm]\n\n") + c.line + "\n");
        start({}, project.gdextension());
        EXPECT_EQ(engine->project_setting(kSetting).type(), c.value.type());
        EXPECT_EQ(engine->project_setting(kSetting), c.value);
        EXPECT_EQ(listed(*engine), kListed);
        set_registers(kStart);
        EXPECT_EQ(text("run_all"), c.result);
        EXPECT_EQ(take_lines(), c.lines);
        vm = Instance();
        engine.reset();
    }
}

// One warning per value that is not an integer, for the process rather than per machine or call:
// not again while the setting keeps that value, again when it changes to another such value or
// back to one after an integer, and again after the plug-in was loaded anew. run_step does not
// read the setting.
TEST_P(StepLimit, AValueThatIsNotAnIntegerIsWarnedAboutOnce) {
    enum Action { RUN_ALL, RUN_ALL_ON_ANOTHER_MACHINE, RUN_STEP, RELOAD };
    struct Step {
        const char *name;
        Value setting;  // NIL: as it is
        Action action;
        std::string result;
        std::vector<std::string> lines;
    };
    const Step steps[] = {
        {"first run", Value(), RUN_ALL, "", {warning("float")}},
        {"second run", Value(), RUN_ALL, "", {}},
        {"another machine", Value(), RUN_ALL_ON_ANOTHER_MACHINE, "", {}},
        {"run_step", Value(), RUN_STEP, "", {}},
        {"the same value set again", Value(5.0), RUN_ALL, "", {}},
        {"another float", Value(6.0), RUN_ALL, "", {warning("float")}},
        {"a text", Value::string("3"), RUN_ALL, "", {warning("String")}},
        {"the same text", Value::string("3"), RUN_ALL, "", {}},
        {"an integer", Value(3), RUN_ALL, reached(3), {}},
        {"the text again", Value::string("3"), RUN_ALL, "", {warning("String")}},
        {"loaded anew", Value(), RELOAD, "", {warning("String")}},
        {"a bool", Value(false), RUN_ALL, "", {warning("bool")}},
    };
    start({{kSetting, Value(5.0)}});
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.setting.is_nil()) {
            set_limit(step.setting);
        }
        set_registers(kStart);
        switch (step.action) {
            case RUN_ALL:
                EXPECT_EQ(text("run_all"), step.result);
                break;
            case RUN_ALL_ON_ANOTHER_MACHINE: {
                const Instance other = make_machine();
                EXPECT_EQ(
                    engine->call(other, "set_registers", {int64_t(5), Value::int32_array(kStart)})
                        .value,
                    Value::string(""));
                EXPECT_EQ(engine->call(other, "run_all").value, Value::string(step.result));
                break;
            }
            case RUN_STEP:
                EXPECT_EQ(text("run_step"), step.result);
                break;
            case RELOAD:
                vm = Instance();
                engine->unload(engine->extensions().front());
                ASSERT_TRUE(engine->load(std::get<0>(GetParam()).vm));
                vm = make_machine();
                set_registers(kStart);
                EXPECT_EQ(text("run_all"), step.result);
                break;
        }
        EXPECT_EQ(take_lines(), step.lines);
    }
}

// A limit of N stops a run that has not ended after N steps, with the counter on the next step; a
// run that ends or fails within N steps returns what it returns without a limit.
TEST_P(StepLimit, StopsOnlyARunThatGoesOn) {
    struct Case {
        int64_t limit;
        Registers start;
        std::string result;
        Registers after;
    };
    const Case cases[] = {
        {1, kStart, reached(1), {1, 6, 3, 0, 1}},
        {16, kStart, reached(16), {2, 6, 0, 18, 1}},  // one step short
        {17, kStart, "", kEnd},                       // exactly the steps the program needs
        {18, kStart, "", kEnd},
        {INT64_MAX, kStart, "", kEnd},
        {3, kFourRegisters, reached(3), kFourRegistersFailed},  // stopped before the failing step
        {4, kFourRegisters, kFailure, kFourRegistersFailed},    // failing on the last step allowed
        {100, kFourRegisters, kFailure, kFourRegistersFailed},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        set_limit(Value(c.limit));
        set_registers(c.start);
        EXPECT_EQ(text("run_all"), c.result);
        EXPECT_EQ(registers(), c.after);
        EXPECT_EQ(run("get_program_counter"), Value(c.after[0]));
    }
}

// Each call has a budget of its own: calls one after another take the run to where one call
// without a limit takes it.
TEST_P(StepLimit, LaterCallsGoOnWhereTheRunStopped) {
    for (const int64_t limit : {1, 5, 16}) {
        SCOPED_TRACE(limit);
        start({{kSetting, Value(limit)}});
        set_registers(kStart);
        int64_t calls = 1;
        std::string result;
        while ((result = text("run_all")) == reached(limit) && calls < 100) {
            ++calls;
        }
        EXPECT_EQ(result, "");
        EXPECT_EQ(calls, (17 + limit - 1) / limit);
        EXPECT_EQ(registers(), kEnd);
        EXPECT_EQ(engine->error_lines(), std::vector<std::string>{});
    }
}

// The setting is read on every call: a new value counts from the next call on, and run_step does
// not look at it.
TEST_P(StepLimit, ANewLimitIsSeenByTheNextCall) {
    start({{kSetting, Value(2)}});  // as a project.godot would set it
    set_registers(kStart);
    EXPECT_EQ(text("run_all"), reached(2));
    EXPECT_EQ(registers(), (Registers{3, 6, 3, 0, 1}));
    set_limit(Value(3));
    EXPECT_EQ(text("run_all"), reached(3));
    EXPECT_EQ(registers(), (Registers{0, 6, 2, 6, 1}));
    set_limit(Value(1));
    for (int step = 0; step < 2; ++step) {
        EXPECT_EQ(text("run_step"), "");
    }
    EXPECT_EQ(registers(), (Registers{3, 6, 2, 6, 1}));
    EXPECT_EQ(text("run_all"), reached(1));
    EXPECT_EQ(registers(), (Registers{4, 6, 2, 12, 1}));
    set_limit(Value());  // erased: no limit
    EXPECT_EQ(text("run_all"), "");
    EXPECT_EQ(registers(), kEnd);
}

std::string build_and_path_name(
    const ::testing::TestParamInfo<std::tuple<PluginBuild, Path>> &p_info) {
    return orvane_test::test_name(std::get<0>(p_info.param)) +
           (std::get<1>(p_info.param) == Path::Dynamic ? "_Dynamic" : "_Pointer");
}

INSTANTIATE_TEST_SUITE_P(Builds, StepLimit,
                         ::testing::Combine(::testing::ValuesIn(orvane_test::plugin_builds()),
                                            ::testing::Values(Path::Dynamic, Path::Pointer)),
                         build_and_path_name);

}  // namespace
