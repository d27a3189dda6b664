// Speed of the machine core: run_all on the multiply loop, with and without a step limit, beside a
// native loop computing the same product, run_step called in a loop, the parser on a large
// generated program (with its peak memory), and the register file in and out.
//
// Extra flag (before the Google Benchmark flags): --orvane_quick shrinks every workload so that a
// CI run finishes in a moment; figures from such a run mean nothing.
#include "allocation_counter.hpp"
#include "bench_support.hpp"

#include <orvane_vm_core/machine.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using OrvaneVM::core::Machine;
using OrvaneVM::core::MessageText;
using Registers = std::vector<int32_t>;

namespace {

using orvane_bench::quick_mode;

using Clock = std::chrono::steady_clock;

// R0 to R4 of the worked example, with R2 as the iteration count.
Registers multiply_start(int32_t multiplier, int32_t iterations) {
    return {0, multiplier, iterations, 0, 1};
}

// An ASCII text as code points.
std::u32string widened(std::string_view ascii) {
    return std::u32string(ascii.begin(), ascii.end());
}

// The parser's error lines, kept as a caller of the core would keep them.
class ErrorLines final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view line) override { lines.emplace_back(line); }
    void clear() override { lines.clear(); }
    std::vector<std::u32string> lines;
};

const OrvaneVM::core::AsciiCaseMapping case_mapping;

std::vector<std::u32string> parse(Machine &machine, std::u32string_view source) {
    ErrorLines errors;
    machine.parse_source_code(source, errors, case_mapping);
    return std::move(errors.lines);
}

MessageText set_registers(Machine &machine, int32_t size, const Registers &values) {
    return machine.set_registers(size, values.data(), values.size());
}

int32_t multiply_iterations() {
    return quick_mode ? 100000 : 100000000;
}

// Steps run_all takes on the multiply loop: five per iteration, then ZERO (skipping) and JMPTO 99.
double multiply_steps(int32_t iterations) {
    return 5.0 * iterations + 2.0;
}

// run_all on the multiply loop, by `run` (the machine and the step count); checked against the
// product.
template <typename Run>
void run_all_multiply(benchmark::State &state, Run run) {
    const int32_t iterations = multiply_iterations();
    const double step_count = multiply_steps(iterations);
    auto machine = std::make_unique<Machine>();
    if (!parse(*machine, widened(orvane_bench::multiply_source)).empty()) {
        orvane_bench::fail(state, "the multiply program did not assemble");
        return;
    }
    const Registers start = multiply_start(6, iterations);
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        set_registers(*machine, 5, start);
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        const MessageText result = run(*machine, static_cast<uint64_t>(step_count));
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        benchmark::DoNotOptimize(result);
        const OrvaneVM::core::RegisterFile &after = machine->get_registers();
        if (!result.empty() || after[0] != 100 || after[2] != 0 || after[3] != 6 * iterations) {
            orvane_bench::fail(state, "run_all gave the wrong product");
            return;
        }
    }
    const double steps = step_count * static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["steps"] = step_count;
}

void BM_RunAllMultiply(benchmark::State &state) {
    run_all_multiply(state, [](Machine &machine, uint64_t) { return machine.run_all(); });
}
BENCHMARK(BM_RunAllMultiply)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same run under a step limit that it does not reach (exactly the steps it takes), as the
// engine class runs it when the project sets orvane_vm/run_all/step_limit: the loop counts steps.
void BM_RunAllMultiplyLimited(benchmark::State &state) {
    run_all_multiply(
        state, [](Machine &machine, uint64_t steps) { return machine.run_all_within(steps); });
}
BENCHMARK(BM_RunAllMultiplyLimited)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same repeated addition as a native loop, one loop turn standing for the five
// machine steps of one iteration. The empty asm keeps the compiler from turning it into a multiply.
void BM_NativeMultiplyLoop(benchmark::State &state) {
    const int32_t iterations = multiply_iterations();
    double seconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        uint32_t r1 = 6;
        uint32_t r2 = static_cast<uint32_t>(iterations);
        uint32_t r3 = 0;
        uint32_t r4 = 1;
        benchmark::DoNotOptimize(r1);
        benchmark::DoNotOptimize(r4);
        while (r2 != 0) {
            r3 += r1;
            r2 -= r4;
#if defined(__GNUC__)
            __asm__ volatile("" : "+r"(r3), "+r"(r2));
#endif
        }
        benchmark::DoNotOptimize(r3);
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        if (r3 != 6u * static_cast<uint32_t>(iterations)) {
            orvane_bench::fail(state, "the native loop gave the wrong product");
            return;
        }
    }
    const double steps = multiply_steps(iterations) * static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["steps"] = multiply_steps(iterations);
}
BENCHMARK(BM_NativeMultiplyLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// run_step on the core, the multiply loop restarted whenever it ends.
void BM_RunStepDirect(benchmark::State &state) {
    auto machine = std::make_unique<Machine>();
    if (!parse(*machine, widened(orvane_bench::multiply_source)).empty()) {
        orvane_bench::fail(state, "the multiply program did not assemble");
        return;
    }
    set_registers(*machine, 5, multiply_start(6, 1000000000));
    for (auto _ : state) {
        MessageText result = machine->run_step();
        benchmark::DoNotOptimize(result);
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunStepDirect);

// A program of `line_count` lines that mixes all fifteen mnemonics in upper, lower and mixed case,
// with runs of spaces, tabs at the ends, CR LF endings, empty lines, big literals and about 2 %
// faulty lines of both kinds.
std::string generated_source(int64_t line_count) {
    static const char *const good[] = {
        "SET 123456 /1",
        "clr /2",
        "Mov /1 /2",
        "SWP /3 /4",
        "add /1 /2 /3",
        "SUB /4 /5 /6",
        "mul  /7 /8 /9",
        "DIV /1 /2 /3",
        "skip",
        "JMP -2",
        "jmpto 40",
        "EQL /1 /2",
        "bigr /3 /4",
        "SMLR /5 /6",
        "Zero /0",
        "  SET -2147483648 /0",
        "\tADD /10 /20 /30 \r",
        "",
        "set 4294967297 /+3",
        "JmpTo +007",
    };
    static const char *const faulty[] = {
        "HALT", "jmp /3", "SET /2 7", "MOV /2", "ADD\t/1 /2 /3", "skip /1", "div /1 /2 /x",
    };
    std::mt19937 random(12345);
    std::string text;
    text.reserve(static_cast<std::size_t>(line_count) * 16);
    for (int64_t line = 0; line < line_count; ++line) {
        if (line > 0) {
            text += '\n';
        }
        const uint32_t pick = static_cast<uint32_t>(random() % 1000);
        if (pick < 20) {
            text += faulty[pick % (sizeof(faulty) / sizeof(faulty[0]))];
        } else {
            text += good[random() % (sizeof(good) / sizeof(good[0]))];
        }
    }
    return text;
}

int64_t parse_line_count() {
    return quick_mode ? 10000 : 1000000;
}

const std::u32string &parse_text() {
    static const std::u32string text = widened(generated_source(parse_line_count()));
    return text;
}

void BM_ParseSourceCode(benchmark::State &state) {
    const std::u32string &text = parse_text();
    const int64_t lines = parse_line_count();
    auto machine = std::make_unique<Machine>();

    // Peak memory from operator new during one parse into a fresh machine, beyond the error lines
    // it returns.
    std::size_t program_bytes = 0;
    std::size_t error_bytes = 0;
    std::size_t peak_extra = 0;
    {
        auto fresh = std::make_unique<Machine>();
        const std::size_t before = orvane_bench::allocated_bytes();
        orvane_bench::reset_peak_bytes();
        const std::vector<std::u32string> errors = parse(*fresh, text);
        const std::size_t peak = orvane_bench::peak_bytes() - before;
        program_bytes = fresh->program().capacity() * sizeof(OrvaneVM::ExecutableStep);
        // The counter sees operator new only: the returned error lines, not the program or the
        // parser's scratch texts, which come from calloc.
        error_bytes = orvane_bench::allocated_bytes() - before;
        peak_extra = peak > error_bytes ? peak - error_bytes : 0;
        state.counters["errors"] = static_cast<double>(errors.size());
        state.counters["steps"] = static_cast<double>(fresh->get_program_size());
    }

    for (auto _ : state) {
        std::vector<std::u32string> errors = parse(*machine, text);
        benchmark::DoNotOptimize(errors);
    }
    const double characters = static_cast<double>(text.size());
    state.counters["MB_per_s"] = benchmark::Counter(
        characters * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(lines * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["program_MB"] = static_cast<double>(program_bytes) / 1e6;
    state.counters["errors_MB"] = static_cast<double>(error_bytes) / 1e6;
    state.counters["peak_extra_MB"] = static_cast<double>(peak_extra) / 1e6;
    state.counters["extra_per_program"] =
        program_bytes == 0 ? 0.0
                           : static_cast<double>(peak_extra) / static_cast<double>(program_bytes);
}
BENCHMARK(BM_ParseSourceCode)->Unit(benchmark::kMillisecond);

int32_t register_count() {
    return quick_mode ? 10000 : 1000000;
}

Registers register_values(int32_t count) {
    Registers values(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = i * 7;
    }
    return values;
}

void BM_SetRegisters(benchmark::State &state) {
    const int32_t count = register_count();
    const Registers values = register_values(count);
    auto machine = std::make_unique<Machine>();
    for (auto _ : state) {
        MessageText result = set_registers(*machine, count, values);
        benchmark::DoNotOptimize(result);
    }
    state.counters["registers"] = count;
}
BENCHMARK(BM_SetRegisters)->Unit(benchmark::kMicrosecond);

void BM_GetRegisters(benchmark::State &state) {
    const int32_t count = register_count();
    auto machine = std::make_unique<Machine>();
    set_registers(*machine, count, register_values(count));
    for (auto _ : state) {
        // A copy of the file, as a caller that keeps the values makes one.
        const OrvaneVM::core::RegisterFile &file = machine->get_registers();
        Registers copy(file.data(), file.data() + file.size());
        benchmark::DoNotOptimize(copy);
    }
    state.counters["registers"] = count;
}
BENCHMARK(BM_GetRegisters)->Unit(benchmark::kMicrosecond);

}  // namespace
