// The step executor: runs a Program on a RegisterFile. Every operation returns the empty text on
// success and the complete message otherwise; none throws or allocates.
#pragma once

#include "orvane_vm_core/instruction_set.hpp"
#include "orvane_vm_core/message_text.hpp"
#include "orvane_vm_core/program.hpp"
#include "orvane_vm_core/register_file.hpp"

#include <cstdint>

namespace OrvaneVM::core {

// Runs one step against the registers: the empty text, or the step's own message ("Pointing
// outside register memory at /R", "Dividing by zero! Check register: R", "Unknown instruction!
// This is not on you."). A failing step changes nothing. Without registers it returns "Registers
// are not set." and touches nothing.
MessageText run_executable_step(const ExecutableStep &step, RegisterFile &registers);

// Runs the step at the program counter and moves the counter on by one after it succeeded.
MessageText run_step(const Program &program, RegisterFile &registers);

// Runs steps until the counter leaves the program (the empty text) or a step fails (run_step's
// text for it). No limit on the number of steps.
MessageText run_all(const Program &program, RegisterFile &registers);

// run_all with a limit on the number of steps started. A run that ends within the limit returns
// what run_all returns; one cut off returns the empty text with the counter on the next step.
// `steps_started` receives the number of steps started, a failing one included.
MessageText run_all_limited(const Program &program, RegisterFile &registers, uint64_t step_limit,
                            uint64_t &steps_started);

// run_all for a caller that allows at most `step_limit` steps per call; 0 is no limit (run_all
// itself). A run that ends or fails within the limit returns what run_all returns. A run still
// going after `step_limit` successful steps stops with the counter on the next step to run and
// returns "Step limit reached after N steps." (N = step_limit); the next call goes on from there.
MessageText run_all_within(const Program &program, RegisterFile &registers, uint64_t step_limit);

// The text run_all_within returns when it stops a run: "Step limit reached after N steps."
MessageText step_limit_reached(uint64_t step_limit);

}  // namespace OrvaneVM::core
