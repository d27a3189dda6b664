// The engine stand-in loads, uses and unloads both plug-ins a hundred times in one process. Every
// round leaves nothing behind: no class, no error line and (under LeakSanitizer) no memory, even
// when an instance is still held as its library goes.
#include "load_support.hpp"

#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::Variant;
using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane_test::values;

namespace {

constexpr int ROUNDS = 100;

const std::string FREED_AT_UNLOAD =
    "ERROR: Class 'OrvaneVirtualMachine' was unregistered while 1 instance(s) of it were alive; "
    "freeing them.";

// One round: load both, run the worked example by dynamic and by pointer calls, unload both. With
// `hold`, a machine is still referenced when its library goes: the unload must free it (and says
// so).
void round_trip(Engine &engine, bool hold) {
    Instance held;
    const LoadResult vm = engine.load(orvane_test::VM_GDEXTENSION);
    ASSERT_TRUE(vm) << vm.error;
    const LoadResult terrain = engine.load(orvane_test::TERRAIN_GDEXTENSION);
    ASSERT_TRUE(terrain) << terrain.error;
    ASSERT_TRUE(engine.class_exists("OrvaneVirtualMachine"));
    ASSERT_TRUE(engine.class_exists("OrvaneTerrainEngine"));
    {
        const Instance terrain_engine = engine.create("OrvaneTerrainEngine");
        EXPECT_TRUE(terrain_engine.is_alive());

        Instance machine = engine.create("OrvaneVirtualMachine");
        ASSERT_TRUE(machine.is_alive());
        PackedInt32Array start;
        for (const int32_t value : {0, 6, 3, 0, 1}) {
            start.append(value);
        }
        const String program("ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1");
        EXPECT_TRUE(
            engine.call(machine, "set_registers", {Variant(int64_t{5}), Variant(start)}).ok());
        const orvane::engine::CallResult errors =
            engine.call(machine, "parse_source_code", {Variant(program)});
        ASSERT_TRUE(errors.ok()) << errors.message;
        EXPECT_EQ(PackedStringArray(errors.value).size(), 0);
        EXPECT_EQ(engine.ptrcall_as<String>(machine, "run_all").value, String());
        EXPECT_EQ(values(engine.ptrcall_as<PackedInt32Array>(machine, "get_registers").value),
                  (std::vector<int32_t>{100, 6, 0, 18, 1}));
        // A refused call: the machine stays as it was.
        EXPECT_FALSE(engine.call(machine, "get_registers", {Variant(int64_t{1})}).ok());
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

TEST(LoadAndUnload, BothPlugInsAHundredTimesInOneEngine) {
    Engine engine;
    std::vector<std::string> expected_errors;
    for (int round = 0; round < ROUNDS && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        const bool hold = round % 10 == 9;
        round_trip(engine, hold);
        if (hold) {
            expected_errors.push_back(FREED_AT_UNLOAD);
        }
    }
    EXPECT_EQ(engine.error_lines(), expected_errors);
    EXPECT_EQ(engine.printed_lines(), std::vector<std::string>{});
}

TEST(LoadAndUnload, ANewEngineEveryTime) {
    for (int round = 0; round < ROUNDS && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(round);
        Engine engine;
        round_trip(engine, false);
        EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
    }
}

}  // namespace
