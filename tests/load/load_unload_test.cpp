// The engine stand-in loads, uses and unloads both plug-ins a hundred times in one process, for
// every build of them. Every round leaves nothing behind: no class, no error line and (under
// LeakSanitizer) no memory, even when an instance is still held as its library goes.
#include "load_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane::engine::Value;
using orvane_test::PluginBuild;

namespace {

constexpr int ROUNDS = 100;

const std::string FREED_AT_UNLOAD =
    "ERROR: Class 'OrvaneVirtualMachine' was unregistered while 1 instance(s) of it were alive; "
    "freeing them.";

// One round: load both, run the worked example by dynamic and by pointer calls, unload both. With
// `hold`, a machine is still referenced when its library goes: the unload must free it (and says
// so).
void round_trip(Engine &engine, const PluginBuild &build, bool hold) {
    Instance held;
    const LoadResult vm = engine.load(build.vm);
    ASSERT_TRUE(vm) << vm.error;
    const LoadResult terrain = engine.load(build.terrain);
    ASSERT_TRUE(terrain) << terrain.error;
    ASSERT_TRUE(engine.class_exists("OrvaneVirtualMachine"));
    ASSERT_TRUE(engine.class_exists("OrvaneTerrainEngine"));
    {
        const Instance terrain_engine = engine.create("OrvaneTerrainEngine");
        EXPECT_TRUE(terrain_engine.is_alive());

        Instance machine = engine.create("OrvaneVirtualMachine");
        ASSERT_TRUE(machine.is_alive());
        EXPECT_TRUE(
            engine.call(machine, "set_registers", {5, Value::int32_array({0, 6, 3, 0, 1})}).ok());
        const orvane::engine::CallResult errors =
            engine.call(machine, "parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)});
        ASSERT_TRUE(errors.ok()) << errors.message;
        EXPECT_EQ(errors.value.as_string_array(), std::vector<std::string>{});
        EXPECT_EQ(engine.ptrcall_as<std::string>(machine, "run_all").value, "");
        EXPECT_EQ(engine.ptrcall_as<std::vector<int32_t>>(machine, "get_registers").value,
                  (std::vector<int32_t>{100, 6, 0, 18, 1}));
        // A refused call: the machine stays as it was.
        EXPECT_FALSE(engine.call(machine, "set_registers", {1}).ok());
        EXPECT_EQ(engine.ptrcall_as<int64_t>(machine, "get_program_counter").value, 100);
        if (hold) {
            held = machine;
        }
    }
    engine.unload(terrain.extension);
    engine.unload(vm.extension);
    if (hold) {
        EXPECT_FALSE(held.is_alive());
    }
    EXPECT_FALSE(engine.class_exists("OrvaneVirtualMachine"));
    EXPECT_FALSE(engine.class_exists("OrvaneTerrainEngine"));
    EXPECT_TRUE(engine.extensions().empty());
}

class LoadAndUnload : public ::testing::TestWithParam<PluginBuild> {};

TEST_P(LoadAndUnload, BothPlugInsAHundredTimesInOneEngine) {
    Engine engine;
    std::vector<std::string> expected_errors;
    for (int round = 0; round < ROUNDS && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        const bool hold = round % 10 == 9;
        round_trip(engine, GetParam(), hold);
        if (hold) {
            expected_errors.push_back(FREED_AT_UNLOAD);
        }
    }
    EXPECT_EQ(engine.error_lines(), expected_errors);
    EXPECT_EQ(engine.printed_lines(), std::vector<std::string>{});
}

TEST_P(LoadAndUnload, ANewEngineEveryTime) {
    for (int round = 0; round < ROUNDS && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        Engine engine;
        round_trip(engine, GetParam(), false);
        EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, LoadAndUnload, ::testing::ValuesIn(orvane_test::plugin_builds()),
                         orvane_test::build_name);

}  // namespace
