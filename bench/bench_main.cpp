/*
 * Runs the registered benchmarks once the private flag is stripped, and turns any failure recorded
 * through fail() into the exit code.
 */
#include "bench_support.hpp"

#include <cstring>

namespace orvane_bench {

bool quick_mode = false;

namespace {
bool any_failure = false;
}  // namespace

void fail(benchmark::State &state, const std::string &message) {
    // Stays set, so one failing benchmark makes the whole run exit with 1.
    any_failure = true;
    state.SkipWithError(message.c_str());
}

}  // namespace orvane_bench

int main(int argc, char **argv) {
    // Take out our own flag before Google Benchmark sees the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--orvane_quick") == 0) {
            orvane_bench::quick_mode = true;
        } else {
            // Compacts argv in place: from {prog, --orvane_quick, x}, x moves to slot 1 and argc
            // becomes 2.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return orvane_bench::any_failure ? 1 : 0;
}
