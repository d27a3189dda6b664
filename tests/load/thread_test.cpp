// Many machines live at once, one thread per machine, all started together: as plain machine cores,
// and as engine instances of every plug-in build called through the bound methods. Machines share
// only the constant instruction tables (and the record of the last step limit warned about), so
// ThreadSanitizer must find nothing, and every machine must end as if it ran alone.
#include "load_support.hpp"

#include <orvane_vm_core/machine.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using orvane::engine::Value;

namespace {

constexpr int THREADS = 16;
constexpr int ROUNDS = 40;

// Each machine multiplies its own numbers with the worked example's loop, hits a parse error and a
// failing step, in every round.
const char *const DIVISION = "DIV /1 /2 /3\nHALT";

std::vector<int32_t> start_registers(int machine) {
    return {0, 1000 + machine, 50 + machine, 0, 1};
}

// What a machine must hold after a round, whichever way it was driven.
std::string expected_outcome(int machine) {
    const int64_t product = static_cast<int64_t>(1000 + machine) * (50 + machine);
    return "registers 100 " + std::to_string(1000 + machine) + " 0 " + std::to_string(product) +
           " 1; errors 1; failure Execution failed at line: 1 with error: Dividing by zero! Check "
           "register: 2";
}

std::string describe(const std::vector<int32_t> &registers, int64_t errors,
                     std::string_view failure) {
    std::string text = "registers";
    for (const int32_t value : registers) {
        text += " " + std::to_string(value);
    }
    return text + "; errors " + std::to_string(errors) + "; failure " + std::string(failure);
}

// Runs `work(index)` on THREADS threads that start together.
template <typename Work>
void run_together(Work work) {
    orvane_test::StartBarrier start(THREADS);
    std::vector<std::thread> threads;
    for (int index = 0; index < THREADS; ++index) {
        threads.emplace_back([&start, &work, index] {
            start.arrive_and_wait();
            work(index);
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
}

// Counts the parser's error lines.
class LineCounter final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view) override { ++lines; }
    void clear() override { lines = 0; }
    int64_t lines = 0;
};

std::u32string ascii(std::string_view text) {
    return std::u32string(text.begin(), text.end());
}

TEST(Threads, PlainMachinesOnePerThread) {
    std::vector<std::string> outcomes(THREADS);
    run_together([&outcomes](int index) {
        OrvaneVM::core::Machine machine;
        const OrvaneVM::core::AsciiCaseMapping case_mapping;
        for (int round = 0; round < ROUNDS; ++round) {
            LineCounter errors;
            machine.parse_source_code(ascii(orvane_test::WORKED_EXAMPLE), errors, case_mapping);
            const std::vector<int32_t> start = start_registers(index);
            machine.set_registers(5, start.data(), start.size());
            const OrvaneVM::core::MessageText end = machine.run_all();
            const OrvaneVM::core::RegisterFile &file = machine.get_registers();
            const std::vector<int32_t> registers(file.data(), file.data() + file.size());
            machine.parse_source_code(ascii(DIVISION), errors, case_mapping);
            machine.set_registers(4, nullptr, 0);
            const OrvaneVM::core::MessageText failure = machine.run_step();
            outcomes[static_cast<std::size_t>(index)] =
                end.empty() ? describe(registers, errors.lines, failure.view())
                            : std::string(end.view());
        }
    });
    for (int index = 0; index < THREADS; ++index) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(index)], expected_outcome(index));
    }
}

// The engine thread loads the plug-in and creates the instances; each thread then calls the bound
// methods of its own instance directly, as the engine does for a script running on that thread.
class Threads : public ::testing::TestWithParam<orvane_test::PluginBuild> {};

// One machine per thread, made on the engine thread.
void create_machines(orvane::engine::Engine &p_engine,
                     const orvane::engine::ClassInfo *&r_machine_class,
                     std::vector<orvane::engine::Instance> &r_machines) {
    r_machine_class = p_engine.find_class("OrvaneVirtualMachine");
    ASSERT_NE(r_machine_class, nullptr);
    for (int index = 0; index < THREADS; ++index) {
        r_machines.push_back(p_engine.create("OrvaneVirtualMachine"));
        ASSERT_TRUE(r_machines.back().is_alive());
    }
}

TEST_P(Threads, EngineInstancesOnePerThread) {
    orvane::engine::Engine engine;
    const orvane::engine::LoadResult loaded = engine.load(GetParam().vm);
    ASSERT_TRUE(loaded) << loaded.error;
    const orvane::engine::ClassInfo *machine_class = nullptr;
    std::vector<orvane::engine::Instance> machines;
    ASSERT_NO_FATAL_FAILURE(create_machines(engine, machine_class, machines));

    std::vector<std::string> outcomes(THREADS);
    run_together([&](int index) {
        const orvane_test::BoundMethods methods(*machine_class,
                                                machines[static_cast<std::size_t>(index)]);
        for (int round = 0; round < ROUNDS; ++round) {
            methods.call("parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)});
            methods.call("set_registers", {5, Value::int32_array(start_registers(index))});
            const std::string end = methods.call("run_all", {}).as_string();
            const std::vector<int32_t> registers =
                methods.call("get_registers", {}).as_int32_array();
            const std::vector<std::string> errors =
                methods.call("parse_source_code", {Value::string(DIVISION)}).as_string_array();
            methods.call("set_registers", {4, Value::int32_array({})});
            const std::string failure = methods.call("run_step", {}).as_string();
            outcomes[static_cast<std::size_t>(index)] =
                end.empty() ? describe(registers, static_cast<int64_t>(errors.size()), failure)
                            : end;
        }
    });
    for (int index = 0; index < THREADS; ++index) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(index)], expected_outcome(index));
    }
    machines.clear();
    engine.unload(loaded.extension);
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

// A step limit that is not an integer is warned about once for the process, however many machines
// read it on however many threads at once.
TEST_P(Threads, OneWarningAboutAStepLimitThatIsNotAnInteger) {
    orvane::engine::EngineOptions options;
    options.project_settings["orvane_vm/run_all/step_limit"] = Value(2.5);
    orvane::engine::Engine engine(options);
    const orvane::engine::LoadResult loaded = engine.load(GetParam().vm);
    ASSERT_TRUE(loaded) << loaded.error;
    const orvane::engine::ClassInfo *machine_class = nullptr;
    std::vector<orvane::engine::Instance> machines;
    ASSERT_NO_FATAL_FAILURE(create_machines(engine, machine_class, machines));

    std::vector<std::string> outcomes(THREADS);
    run_together([&](int index) {
        const orvane_test::BoundMethods methods(*machine_class,
                                                machines[static_cast<std::size_t>(index)]);
        methods.call("parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)});
        std::string outcome;
        for (int round = 0; round < ROUNDS; ++round) {
            methods.call("set_registers", {5, Value::int32_array(start_registers(index))});
            outcome += "[" + methods.call("run_all", {}).as_string() + "]";
        }
        outcomes[static_cast<std::size_t>(index)] = outcome;
    });
    std::string unlimited;
    for (int round = 0; round < ROUNDS; ++round) {
        unlimited += "[]";
    }
    for (int index = 0; index < THREADS; ++index) {
        EXPECT_EQ(outcomes[static_cast<std::size_t>(index)], unlimited);
    }
    EXPECT_EQ(engine.error_lines(),
              std::vector<std::string>{
                  "WARNING: Project setting \"orvane_vm/run_all/step_limit\" is of type float, "
                  "not int: run_all runs without a step limit."});
    machines.clear();
    engine.unload(loaded.extension);
}

INSTANTIATE_TEST_SUITE_P(Builds, Threads, ::testing::ValuesIn(orvane_test::plugin_builds()),
                         orvane_test::build_name);

}  // namespace
