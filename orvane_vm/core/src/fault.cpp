/*
 * Turns an Outcome into the text handed back to the caller; step_failure wraps the fault's own
 * message with the failing step's line number.
 */
#include "fault.hpp"

namespace OrvaneVM::core {

MessageText fault_message(Outcome outcome) {
    MessageText message;
    switch (outcome.fault) {
        case Fault::REGISTER_OUTSIDE:
            // The number is signed, so operand -1 reads as "/-1".
            message.append("Pointing outside register memory at /").append_number(outcome.operand);
            break;
        case Fault::DIVIDE_BY_ZERO:
            message.append("Dividing by zero! Check register: ").append_number(outcome.operand);
            break;
        case Fault::UNKNOWN_INSTRUCTION:
            message.append("Unknown instruction! This is not on you.");
            break;
        // No fault leaves the text empty, which run_executable_step returns as success.
        case Fault::NONE:
            break;
    }
    return message;
}

MessageText step_failure(const ExecutableStep &step, Outcome outcome) {
    MessageText message("Execution failed at line: ");
    message.append_number(step.line_number)
        .append(" with error: ")
        .append(fault_message(outcome).view());
    return message;
}

}  // namespace OrvaneVM::core
