// What can go wrong in one step, and the texts that say so. Texts are only built when a step
// fails.
#pragma once

#include "orvane_vm_core/instruction_set.hpp"
#include "orvane_vm_core/message_text.hpp"

#include <cstdint>

namespace OrvaneVM::core {

enum class Fault : uint8_t { NONE, REGISTER_OUTSIDE, DIVIDE_BY_ZERO, UNKNOWN_INSTRUCTION };

struct Outcome {
    Fault fault = Fault::NONE;
    int32_t operand = 0;  // the register named in the message
};

// The step's own message: "Pointing outside register memory at /R" and the like.
MessageText fault_message(Outcome outcome);

// "Execution failed at line: L with error: " followed by the step's message.
MessageText step_failure(const ExecutableStep &step, Outcome outcome);

}  // namespace OrvaneVM::core
