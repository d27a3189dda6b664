// run_all's fast loop.
#pragma once

#include "fault.hpp"

#include <cstdint>

namespace OrvaneVM::core {

// Where a fast run stopped: `outcome.fault` is NONE when the counter left the program or the step
// limit was reached; otherwise `step` is the step that failed.
struct RunStop {
    Outcome outcome;
    const ExecutableStep *step = nullptr;
};

// Runs steps from the counter in file[0] until the counter leaves the program, a step fails or,
// when Limited, `budget` steps have been started. `budget` is decreased by the steps started.
// `count` is the number of registers (at least 1); `step_count` is below 2^31.
template <bool Limited>
RunStop run_fast(const ExecutableStep *steps, uint32_t step_count, int32_t *file, uint32_t count,
                 uint64_t &budget);

extern template RunStop run_fast<false>(const ExecutableStep *, uint32_t, int32_t *, uint32_t,
                                        uint64_t &);
extern template RunStop run_fast<true>(const ExecutableStep *, uint32_t, int32_t *, uint32_t,
                                       uint64_t &);

}  // namespace OrvaneVM::core
