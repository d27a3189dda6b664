// Many machines live at once, one thread per machine, all started together: as plain objects, and
// as engine instances called through the bound methods. Machines share only the constant
// instruction tables, so ThreadSanitizer must find nothing, and every machine must end as if it ran
// alone.
#include "load_support.hpp"
#include "orvane_virtual_machine.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::Variant;

namespace {

constexpr int THREADS = 16;
constexpr int ROUNDS = 40;

// Each machine multiplies its own numbers with the worked example's loop, hits a parse error and a
// failing step, in every round.
const char *const PROGRAM = "ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1";

PackedInt32Array start_registers(int machine) {
    PackedInt32Array values;
    for (const int32_t value : {0, 1000 + machine, 50 + machine, 0, 1}) {
        values.append(value);
    }
    return values;
}

// What a machine must hold after a round, whichever way it was driven.
std::string expected_outcome(int machine) {
    const int64_t product = static_cast<int64_t>(1000 + machine) * (50 + machine);
    return "registers 100 " + std::to_string(1000 + machine) + " 0 " + std::to_string(product) +
           " 1; errors 1; failure Execution failed at line: 1 with error: Dividing by zero! Check "
           "register: 2";
}

std::string describe(const PackedInt32Array &registers, int64_t errors, const String &failure) {
    std::string text = "registers";
    for (int64_t i = 0; i < registers.size(); ++i) {
        text += " " + std::to_string(registers[i]);
    }
    return text + "; errors " + std::to_string(errors) + "; failure " + orvane_test::utf8(failure);
}

// Runs `work(index)` on THREADS threads that start together.
template <typename Work>
void run_together(Work work) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < THREADS; ++index) {
        threads.emplace_back([&ready, &work, index] {
            ready.fetch_add(1);
            while (ready.load() < THREADS) {
                std::this_thread::yield();
            }
            work(index);
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
}

TEST(Threads, PlainMachinesOnePerThread) {
    std::vector<std::string> outcomes(THREADS);
    run_together([&outcomes](int index) {
        OrvaneVM::OrvaneVirtualMachine machine;
        for (int round = 0; round < ROUNDS; ++round) {
            machine.parse_source_code(String(PROGRAM));
            machine.set_registers(5, start_registers(index));
            const String end = machine.run_all();
            const PackedInt32Array registers = machine.get_registers();
            const int64_t errors = machine.parse_source_code(String("DIV /1 /2 /3\nHALT")).size();
            machine.set_registers(4, PackedInt32Array());
            const String failure = machine.run_step();
            outcomes[static_cast<std::size_t>(index)] =
                end.is_empty() ? describe(registers, errors, failure) : orvane_test::utf8(end);
        }
    });
    for (int index = 0; index < THREADS; ++index) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(index)], expected_outcome(index));
    }
}

// The engine thread loads the plug-in and creates the instances; each thread then calls the bound
// methods of its own instance directly, as the engine does for a script running on that thread.
TEST(Threads, EngineInstancesOnePerThread) {
    orvane::engine::Engine engine;
    const orvane::engine::LoadResult loaded = engine.load(orvane_test::VM_GDEXTENSION);
    ASSERT_TRUE(loaded) << loaded.error;
    const orvane::engine::ClassInfo *machine_class = engine.find_class("OrvaneVirtualMachine");
    ASSERT_NE(machine_class, nullptr);
    std::vector<orvane::engine::Instance> machines;
    for (int index = 0; index < THREADS; ++index) {
        machines.push_back(engine.create("OrvaneVirtualMachine"));
        ASSERT_TRUE(machines.back().is_alive());
    }

    std::vector<std::string> outcomes(THREADS);
    run_together([&](int index) {
        const orvane_test::BoundMethods methods(*machine_class,
                                                machines[static_cast<std::size_t>(index)]);
        for (int round = 0; round < ROUNDS; ++round) {
            methods.call("parse_source_code", {Variant(String(PROGRAM))});
            methods.call("set_registers", {Variant(int64_t{5}), Variant(start_registers(index))});
            const String end = methods.call("run_all", {});
            const PackedInt32Array registers = methods.call("get_registers", {});
            const PackedStringArray errors =
                methods.call("parse_source_code", {Variant(String("DIV /1 /2 /3\nHALT"))});
            methods.call("set_registers", {Variant(int64_t{4}), Variant(PackedInt32Array())});
            const String failure = methods.call("run_step", {});
            outcomes[static_cast<std::size_t>(index)] =
                end.is_empty() ? describe(registers, errors.size(), failure)
                               : orvane_test::utf8(end);
        }
    });
    for (int index = 0; index < THREADS; ++index) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(index)], expected_outcome(index));
    }
    machines.clear();
    engine.unload(loaded.extension);
    EXPECT_TRUE(engine.error_lines().empty());
}

}  // namespace
