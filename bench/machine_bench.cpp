// Speed of the machine core: run_all on the multiply loop beside a native loop computing the same
// product, run_step called in a loop, the parser on a large generated program (with its peak
// memory), and the register file in and out.
//
// Extra flag (before the Google Benchmark flags): --orvane_quick shrinks every workload so that a
// CI run finishes in a moment; figures from such a run mean nothing.
#include "allocation_counter.hpp"
#include "bench_support.hpp"

#include <orvane_virtual_machine.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using OrvaneVM::OrvaneVirtualMachine;

namespace {

using orvane_bench::quick_mode;

using Clock = std::chrono::steady_clock;

// R0 to R4 of the worked example, with R2 as the iteration count.
PackedInt32Array multiply_start(int32_t multiplier, int32_t iterations) {
    PackedInt32Array values;
    values.append(0);
    values.append(multiplier);
    values.append(iterations);
    values.append(0);
    values.append(1);
    return values;
}

int32_t multiply_iterations() {
    return quick_mode ? 100000 : 100000000;
}

// Steps run_all takes on the multiply loop: five per iteration, then ZERO (skipping) and JMPTO 99.
double multiply_steps(int32_t iterations) {
    return 5.0 * iterations + 2.0;
}

void BM_RunAllMultiply(benchmark::State &state) {
    const int32_t iterations = multiply_iterations();
    auto machine = orvane_bench::make_machine();
    if (!machine->parse_source_code(String(orvane_bench::multiply_source)).is_empty()) {
        orvane_bench::fail(state, "the multiply program did not assemble");
        return;
    }
    const PackedInt32Array start = multiply_start(6, iterations);
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        machine->set_registers(5, start);
        state.ResumeTiming();
        const Clock::time_point begin = Clock::now();
        const String result = machine->run_all();
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        benchmark::DoNotOptimize(result);
        const PackedInt32Array after = machine->get_registers();
        if (!result.is_empty() || after[0] != 100 || after[2] != 0 || after[3] != 6 * iterations) {
            orvane_bench::fail(state, "run_all gave the wrong product");
            return;
        }
    }
    const double steps = multiply_steps(iterations) * static_cast<double>(state.iterations());
    state.counters["ns_per_step"] = seconds * 1e9 / steps;
    state.counters["steps"] = multiply_steps(iterations);
}
BENCHMARK(BM_RunAllMultiply)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// run_step on the plain object, the multiply loop restarted whenever it ends.
void BM_RunStepDirect(benchmark::State &state) {
    auto machine = orvane_bench::make_machine();
    if (!machine->parse_source_code(String(orvane_bench::multiply_source)).is_empty()) {
        orvane_bench::fail(state, "the multiply program did not assemble");
        return;
    }
    const PackedInt32Array start = multiply_start(6, 1000000000);
    machine->set_registers(5, start);
    for (auto _ : state) {
        String result = machine->run_step();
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

const String &parse_text() {
    static const String text = [] {
        const std::string bytes = generated_source(parse_line_count());
        return String::utf8(bytes.data(), static_cast<int64_t>(bytes.size()));
    }();
    return text;
}

void BM_ParseSourceCode(benchmark::State &state) {
    const String &text = parse_text();
    const int64_t lines = parse_line_count();
    auto machine = orvane_bench::make_machine();

    // Peak memory of one parse into a fresh machine, beyond the text and the program it leaves.
    std::size_t program_bytes = 0;
    std::size_t error_bytes = 0;
    std::size_t peak_extra = 0;
    {
        auto fresh = orvane_bench::make_machine();
        const std::size_t before = orvane_bench::allocated_bytes();
        orvane_bench::reset_peak_bytes();
        const PackedStringArray errors = fresh->parse_source_code(text);
        const std::size_t peak = orvane_bench::peak_bytes() - before;
        program_bytes = fresh->get_program().capacity() * sizeof(OrvaneVM::ExecutableStep);
        error_bytes = orvane_bench::allocated_bytes() - before - program_bytes;
        peak_extra = peak > program_bytes + error_bytes ? peak - program_bytes - error_bytes : 0;
        state.counters["errors"] = static_cast<double>(errors.size());
        state.counters["steps"] = static_cast<double>(fresh->get_program_size());
    }

    for (auto _ : state) {
        PackedStringArray errors = machine->parse_source_code(text);
        benchmark::DoNotOptimize(errors);
    }
    const double characters = static_cast<double>(text.length());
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

PackedInt32Array register_values(int32_t count) {
    PackedInt32Array values;
    values.resize(count);
    int32_t *data = values.ptrw();
    for (int32_t i = 0; i < count; ++i) {
        data[i] = i * 7;
    }
    return values;
}

void BM_SetRegisters(benchmark::State &state) {
    const int32_t count = register_count();
    const PackedInt32Array values = register_values(count);
    auto machine = orvane_bench::make_machine();
    for (auto _ : state) {
        String result = machine->set_registers(count, values);
        benchmark::DoNotOptimize(result);
    }
    state.counters["registers"] = count;
}
BENCHMARK(BM_SetRegisters)->Unit(benchmark::kMicrosecond);

void BM_GetRegisters(benchmark::State &state) {
    const int32_t count = register_count();
    auto machine = orvane_bench::make_machine();
    machine->set_registers(count, register_values(count));
    for (auto _ : state) {
        PackedInt32Array copy = machine->get_registers();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["registers"] = count;
}
BENCHMARK(BM_GetRegisters)->Unit(benchmark::kMicrosecond);

}  // namespace
