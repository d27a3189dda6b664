// run_all under the project setting orvane_vm/run_all/step_limit, for every build of the orvane_vm
// plug-in loaded in the engine host and called both ways the engine calls a method: the plug-in
// reads the setting through the engine's ProjectSettings on every run_all call.
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/engine_values.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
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

    // Loads the plug-in in an engine whose settings start as `p_settings`, makes a machine and
    // gives it the worked example.
    void start(const std::map<std::string, Value> &p_settings = {}) {
        EngineOptions options;
        options.project_settings = p_settings;
        engine = std::make_unique<Engine>(options);
        const LoadResult result = engine->load(std::get<0>(GetParam()).vm);
        ASSERT_TRUE(result) << result.error;
        vm = engine->create("OrvaneVirtualMachine");
        ASSERT_TRUE(vm);
        ASSERT_EQ(run("parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)}),
                  Value::string_array({}));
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

// Absent, 0, negative and values of other types than int all leave run_all without a limit.
TEST_P(StepLimit, NoLimitUnlessAPositiveInteger) {
    struct Case {
        const char *name;
        Value setting;  // NIL: not set at all
    };
    const Case cases[] = {
        {"absent", Value()},
        {"zero", Value(0)},
        {"minus five", Value(-5)},
        {"most negative", Value(INT64_MIN)},
        // Only an integer is a limit: a float, a bool or a text is none.
        {"float", Value(2.0)},
        {"bool", Value(true)},
        {"text", Value::string("3")},
        {"list", Value::int32_array({3})},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_limit(c.setting);
        set_registers(kStart);
        EXPECT_EQ(text("run_all"), "");
        EXPECT_EQ(registers(), kEnd);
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
