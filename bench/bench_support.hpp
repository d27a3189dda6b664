// Shared pieces of the benchmarks; bench_main.cpp holds their main().
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace orvane_bench {

// Set by --orvane_quick: every workload shrinks to a CI-sized one.
extern bool quick_mode;

// Marks the benchmark as failed (a wrong result, not a slow one); the binary then exits with 1.
void fail(benchmark::State &state, const std::string &message);

// The worked example: multiplies R1 by R2 into R3 by repeated addition, R4 holding 1.
inline constexpr const char *multiply_source =
    "ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1";

}  // namespace orvane_bench
