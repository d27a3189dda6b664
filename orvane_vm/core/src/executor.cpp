/*
 * Runs programs against a register file, either one step at a time through a plain switch or to
 * the end through run_fast. Register 0 is the program counter, and run_step adds one to it after
 * every successful step, so whatever a step writes there is advanced once more before the next
 * step is read. Results are texts: an empty one means that nothing failed, so the limited run also
 * needs the count of started steps and the final counter to tell a finished run from a stopped
 * one.
 */
#include "orvane_vm_core/executor.hpp"

#include "fault.hpp"
#include "run_loop.hpp"
#include "wrapping.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace OrvaneVM::core {

namespace {

constexpr Outcome OK{};

// Runs one step against `registers` (count >= 1): the reference executor, one switch over the
// instruction. Every register operand is tested, in the order a, b, c, before anything is written,
// so a failing step changes nothing.
inline Outcome execute(const ExecutableStep &step, int32_t *registers, uint32_t count) {
    const int32_t a = step.operand_a;
    const int32_t b = step.operand_b;
    const int32_t c = step.operand_c;
    // A negative number turns into a large unsigned one (-1 becomes 4294967295), so one comparison
    // rejects both ends of the range.
    auto outside = [count](int32_t r) { return to_unsigned(r) >= count; };

    switch (step.instruction) {
        case BLANK:
            return OK;
        case SET:
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            // Register 0 is a target like the others: writing it moves the program counter, here
            // and in the cases below.
            registers[b] = a;
            return OK;
        case CLR:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            registers[a] = 0;
            return OK;
        case MOV:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            registers[b] = registers[a];
            return OK;
        case SWP: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            // The first value is held because the next line overwrites its register; with a equal
            // to b nothing changes.
            const int32_t held = registers[a];
            registers[a] = registers[b];
            registers[b] = held;
            return OK;
        }
        case ADD:
        case SUB:
        case MUL:
        case DIV: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            if (outside(c))
                return {Fault::REGISTER_OUTSIDE, c};
            // Both inputs are read before c is written, so c may name the same register as a or b.
            const int32_t left = registers[a];
            const int32_t right = registers[b];
            switch (step.instruction) {
                case ADD:
                    registers[c] = wrapping_add(left, right);
                    break;
                case SUB:
                    registers[c] = wrapping_sub(left, right);
                    break;
                case MUL:
                    registers[c] = wrapping_mul(left, right);
                    break;
                default:
                    // Tested before the write, so c keeps its value; the fault carries the number
                    // of the divisor's register, not its content.
                    if (right == 0)
                        return {Fault::DIVIDE_BY_ZERO, b};
                    registers[c] = wrapping_div(left, right);
                    break;
            }
            return OK;
        }
        // Register 0 is written without a test because the callers refuse an empty file. From
        // position 4, SKIP leaves 5 and run_step makes it 6, passing over one step.
        case SKIP:
            registers[0] = wrapping_add(registers[0], 1);
            return OK;
        case JMP:
            // Relative to this step, with run_step's own advance on top: JMP 3 at position 4
            // leaves 7 and the run goes on at 8.
            registers[0] = wrapping_add(registers[0], a);
            return OK;
        case JMPTO:
            // Absolute, but run_step still adds one: after JMPTO 5 the next step read is at
            // position 5 + 1 = 6.
            registers[0] = a;
            return OK;
        case EQL:
        case BIGR:
        case SMLR: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            const int32_t left = registers[a];
            const int32_t right = registers[b];
            // The order of the operands matters: with 2 in register a and 7 in register b, BIGR
            // holds and SMLR does not. A comparison that holds passes over the next step, as SKIP
            // does.
            const bool holds = step.instruction == EQL    ? left == right
                               : step.instruction == BIGR ? left < right
                                                          : left > right;
            if (holds)
                registers[0] = wrapping_add(registers[0], 1);
            return OK;
        }
        case ZERO:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (registers[a] == 0)
                registers[0] = wrapping_add(registers[0], 1);
            return OK;
    }
    // Reached only by a value that matches no case; the message for this fault does not use the
    // operand.
    return {Fault::UNKNOWN_INSTRUCTION, 0};
}

template <bool Limited>
MessageText run_fast_loop(const Program &program, RegisterFile &registers, uint64_t &budget) {
    if (registers.empty()) {
        return MessageText("Registers are not set.");
    }
    // The counter is a signed 32-bit number, so the step count is capped at the largest value of
    // that type.
    const uint32_t step_count =
        static_cast<uint32_t>(std::min<std::size_t>(program.size(), 0x7FFFFFFFu));
    // A counter that is negative or at or past the end is the normal end of a run.
    int32_t *const file = registers.data();
    const uint32_t count = static_cast<uint32_t>(registers.size());
    RunStop stop;
    if constexpr (Limited) {
        // The coarse loop may hand over before the run is finished; the exact loop then goes on
        // with the same registers and whatever budget is left, and its stop replaces the first
        // one.
        stop = run_fast<Budget::COARSE>(program.data(), step_count, file, count, budget);
        if (stop.handed_over) {
            stop = run_fast<Budget::EXACT>(program.data(), step_count, file, count, budget);
        }
    } else {
        stop = run_fast<Budget::NONE>(program.data(), step_count, file, count, budget);
    }
    if (stop.outcome.fault != Fault::NONE) {
        return step_failure(*stop.step, stop.outcome);
    }
    return MessageText();
}

}  // namespace

MessageText run_executable_step(const ExecutableStep &step, RegisterFile &registers) {
    // Comes before the register test, so an unknown instruction is reported as such even when no
    // registers are set.
    if (to_unsigned(step.instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return fault_message({Fault::UNKNOWN_INSTRUCTION, 0});
    }
    // run_step never gets here without registers; a direct call must not touch register 0 either.
    if (registers.empty()) {
        return MessageText("Registers are not set.");
    }
    // Only the step's own message, without a line number, and the counter is not advanced here.
    return fault_message(execute(step, registers.data(), static_cast<uint32_t>(registers.size())));
}

MessageText run_step(const Program &program, RegisterFile &registers) {
    if (program.empty()) {
        return MessageText("No program is compiled to run.");
    }
    if (registers.empty()) {
        return MessageText("Registers are not set.");
    }
    // Unlike in the full runs, a counter outside the program is an error here.
    const int32_t counter = registers[0];
    if (counter < 0 || static_cast<std::size_t>(counter) >= program.size()) {
        MessageText message("Program counter pointing outside program scope: ");
        message.append_number(counter);
        return message;
    }
    // execute never writes the program, so the step is read where it lies.
    const ExecutableStep &step = program[static_cast<std::size_t>(counter)];
    const Outcome outcome =
        execute(step, registers.data(), static_cast<uint32_t>(registers.size()));
    // Returning before the advance leaves the counter on the failing step.
    if (outcome.fault != Fault::NONE) {
        return step_failure(step, outcome);
    }
    registers[0] = wrapping_add(registers[0], 1);
    return MessageText();
}

MessageText run_all(const Program &program, RegisterFile &registers) {
    // Not a limit of zero: the template argument selects the loop without a budget, so a program
    // that loops forever never returns.
    uint64_t unlimited = 0;
    return run_fast_loop<false>(program, registers, unlimited);
}

MessageText run_all_limited(const Program &program, RegisterFile &registers, uint64_t step_limit,
                            uint64_t &steps_started) {
    uint64_t budget = step_limit;
    const MessageText result = run_fast_loop<true>(program, registers, budget);
    // The budget holds what was not used: a limit of 100 with 40 left gives 60.
    steps_started = step_limit - budget;
    return result;
}

MessageText step_limit_reached(uint64_t step_limit) {
    MessageText message("Step limit reached after ");
    // Limits above 2^63 - 1 are written as the unsigned count they are.
    if (step_limit > static_cast<uint64_t>(INT64_MAX)) {
        // The last digit is split off so that both parts fit a signed number: 2^63 is written as
        // 922337203685477580 followed by 8.
        message.append_number(static_cast<int64_t>(step_limit / 10u))
            .append_number(static_cast<int64_t>(step_limit % 10u));
    } else {
        message.append_number(static_cast<int64_t>(step_limit));
    }
    return message.append(" steps.");
}

MessageText run_all_within(const Program &program, RegisterFile &registers, uint64_t step_limit) {
    // Zero means no limit here, whereas run_all_limited takes it as a budget of no steps.
    if (step_limit == 0) {
        return run_all(program, registers);
    }
    uint64_t started = 0;
    MessageText result = run_all_limited(program, registers, step_limit, started);
    // The loop stops inside the program only on a failure or at the limit: a run whose counter is
    // still inside after `step_limit` successful steps was stopped.
    if (result.empty() && started == step_limit) {
        const int32_t counter = registers.program_counter();
        // Three BLANK steps run from position 0 with a limit of 3 end with the counter at 3,
        // outside the program, and so count as finished.
        if (counter >= 0 && static_cast<std::size_t>(counter) < program.size()) {
            return step_limit_reached(step_limit);
        }
    }
    return result;
}

}  // namespace OrvaneVM::core
