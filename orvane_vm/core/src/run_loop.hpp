// run_all's fast loop.
#pragma once

#include "fault.hpp"

#include <cstdint>

namespace OrvaneVM::core {

// How a run counts its steps: not at all; against a budget, checked only where the run jumps while
// the budget is large (it hands the run over when it gets low); against a budget, at every step.
enum class Budget { NONE, COARSE, EXACT };

// Where a fast run stopped: `outcome.fault` is NONE when the counter left the program, the step
// limit was reached or, for COARSE, the run was handed over (`handed_over`; go on with EXACT from
// the counter in file[0]); otherwise `step` is the step that failed.
struct RunStop {
    Outcome outcome;
    const ExecutableStep *step = nullptr;
    bool handed_over = false;
};

// Runs steps from the counter in file[0] until the counter leaves the program, a step fails or,
// with a budget, `budget` steps have been started. `budget` is decreased by the steps started.
// `count` is the number of registers (at least 1); `step_count` is below 2^31.
template <Budget Kind>
RunStop run_fast(const ExecutableStep *steps, uint32_t step_count, int32_t *file, uint32_t count,
                 uint64_t &budget);

extern template RunStop run_fast<Budget::NONE>(const ExecutableStep *, uint32_t, int32_t *,
                                               uint32_t, uint64_t &);
extern template RunStop run_fast<Budget::COARSE>(const ExecutableStep *, uint32_t, int32_t *,
                                                 uint32_t, uint64_t &);
extern template RunStop run_fast<Budget::EXACT>(const ExecutableStep *, uint32_t, int32_t *,
                                                uint32_t, uint64_t &);

}  // namespace OrvaneVM::core
