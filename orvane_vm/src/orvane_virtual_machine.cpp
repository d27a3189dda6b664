#include "orvane_virtual_machine.hpp"

#include <algorithm>
#include <cstring>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;

namespace OrvaneVM {

namespace {

// Two's-complement wrap-around, written in unsigned arithmetic so that it is defined behaviour.
constexpr int32_t to_signed(uint32_t value) {
    return value <= 0x7FFFFFFFu ? static_cast<int32_t>(value)
                                : static_cast<int32_t>(value - 0x80000000u) - 0x7FFFFFFF - 1;
}
constexpr uint32_t to_unsigned(int32_t value) {
    return static_cast<uint32_t>(value);
}
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) + to_unsigned(b));
}
constexpr int32_t wrapping_sub(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) - to_unsigned(b));
}
constexpr int32_t wrapping_mul(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) * to_unsigned(b));
}
constexpr int32_t wrapping_div(int32_t a, int32_t b) {
    // The one quotient that does not fit, -2147483648 / -1, wraps to -2147483648 like the other
    // operations.
    return b == -1 ? to_signed(0u - to_unsigned(a)) : a / b;
}

// What can go wrong in one step. Texts are only built when a step fails.
enum class Fault : uint8_t { NONE, REGISTER_OUTSIDE, DIVIDE_BY_ZERO, UNKNOWN_INSTRUCTION };

struct Outcome {
    Fault fault = Fault::NONE;
    int32_t operand = 0;  // the register named in the message
};

constexpr Outcome OK{};

String number_text(int64_t value) {
    return String::num_int64(value);
}

String fault_message(Outcome outcome) {
    switch (outcome.fault) {
        case Fault::REGISTER_OUTSIDE:
            return String("Pointing outside register memory at /") + number_text(outcome.operand);
        case Fault::DIVIDE_BY_ZERO:
            return String("Dividing by zero! Check register: ") + number_text(outcome.operand);
        case Fault::UNKNOWN_INSTRUCTION:
            return String("Unknown instruction! This is not on you.");
        case Fault::NONE:
            break;
    }
    return String();
}

// Runs one step against `registers` (count >= 1). Every register operand is tested, in the order a,
// b, c, before anything is written, so a failing step changes nothing.
inline Outcome execute(const ExecutableStep &step, int32_t *registers, uint32_t count) {
    const int32_t a = step.operand_a;
    const int32_t b = step.operand_b;
    const int32_t c = step.operand_c;
    auto outside = [count](int32_t r) { return to_unsigned(r) >= count; };

    switch (step.instruction) {
        case BLANK:
            return OK;
        case SET:
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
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
                    if (right == 0)
                        return {Fault::DIVIDE_BY_ZERO, b};
                    registers[c] = wrapping_div(left, right);
                    break;
            }
            return OK;
        }
        case SKIP:
            registers[0] = wrapping_add(registers[0], 1);
            return OK;
        case JMP:
            registers[0] = wrapping_add(registers[0], a);
            return OK;
        case JMPTO:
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
    return {Fault::UNKNOWN_INSTRUCTION, 0};
}

String step_failure(const ExecutableStep &step, Outcome outcome) {
    return String("Execution failed at line: ") + number_text(step.line_number) +
           String(" with error: ") + fault_message(outcome);
}

// The low 32 bits of the exact value of a valid integer (optional sign, then digits), however many
// digits it has.
int32_t low_bits_of_integer(const String &text) {
    const char32_t *characters = text.ptr();
    const int64_t length = text.length();
    int64_t index = 0;
    bool negative = false;
    if (length > 0 && (characters[0] == U'+' || characters[0] == U'-')) {
        negative = characters[0] == U'-';
        index = 1;
    }
    uint32_t value = 0;
    for (; index < length; ++index) {
        value = value * 10u + static_cast<uint32_t>(characters[index] - U'0');
    }
    return to_signed(negative ? 0u - value : value);
}

}  // namespace

// ---- Parser
// ---------------------------------------------------------------------------------------

PackedStringArray OrvaneVirtualMachine::parse_source_code(String source_code) {
    PackedStringArray errors;
    program.clear();

    const String upper = source_code.to_upper();
    const PackedStringArray lines = upper.split("\n", true, 0);
    const int64_t line_count = lines.size();
    program.reserve(static_cast<std::size_t>(line_count));

    const String space(" ");
    for (int64_t index = 0; index < line_count; ++index) {
        const int64_t number = index + 1;
        const String line = lines[index].strip_edges();

        ExecutableStep step;
        step.line_number = static_cast<int32_t>(number);
        if (line.is_empty()) {
            program.push_back(step);
            continue;
        }

        const PackedStringArray tokens = line.split(space, false, 0);
        Instruction instruction = BLANK;
        if (!string_to_instruction(tokens[0], instruction)) {
            errors.append(String("Error: Invalid instruction at line ") + number_text(number) +
                          String(": {") + line + String("}"));
            continue;
        }
        if (!instruction_to_executable_step(instruction, tokens, step)) {
            errors.append(String("Error: Invalid arguments at line ") + number_text(number) +
                          String(": {") + line + String("}"));
            continue;
        }
        program.push_back(step);
    }
    return errors;
}

bool OrvaneVirtualMachine::string_to_instruction(String token, Instruction &instruction) {
    const godot::CharString bytes = token.utf8();
    const std::string_view text(bytes.get_data(), static_cast<std::size_t>(bytes.length()));
    for (const MnemonicEntry &entry : stringToInstructionMap) {
        if (entry.text == text) {
            instruction = entry.instruction;
            return true;
        }
    }
    return false;
}

bool OrvaneVirtualMachine::instruction_to_executable_step(Instruction instruction,
                                                          PackedStringArray tokens,
                                                          ExecutableStep &step) {
    step.instruction = instruction;
    if (to_unsigned(instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return false;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    if (tokens.size() != static_cast<int64_t>(pattern.size()) + 1) {
        return false;
    }
    std::array<int32_t, 3> operands{0, 0, 0};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const String &token = tokens[static_cast<int64_t>(i) + 1];
        const bool parsed = pattern[i] ? validate_and_parse_pointer(token, operands[i])
                                       : validate_and_parse_literal(token, operands[i]);
        if (!parsed) {
            return false;
        }
    }
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    return true;
}

bool OrvaneVirtualMachine::validate_and_parse_pointer(const String &token, int32_t &value) {
    if (!token.begins_with("/")) {
        return false;
    }
    return validate_and_parse_literal(token.trim_prefix("/"), value);
}

bool OrvaneVirtualMachine::validate_and_parse_literal(const String &token, int32_t &value) {
    if (!token.is_valid_int()) {
        return false;
    }
    value = low_bits_of_integer(token);
    return true;
}

// ---- Register file
// ----------------------------------------------------------------------------------

String OrvaneVirtualMachine::set_registers(int32_t size, PackedInt32Array preloaded_values) {
    if (size <= 0) {
        return String("Size must be one or higher");
    }
    const std::size_t count = static_cast<std::size_t>(size);
    try {
        RegisterFile fresh(count, 0);
        // Entries beyond `size` are dropped; registers the list does not reach stay 0.
        const std::size_t preloaded = std::min(
            count, static_cast<std::size_t>(std::max<int64_t>(preloaded_values.size(), 0)));
        if (preloaded > 0) {
            std::memcpy(fresh.data(), preloaded_values.ptr(), preloaded * sizeof(int32_t));
        }
        registers.swap(fresh);
    } catch (const std::bad_alloc &) {
        return String("Not enough memory for ") + number_text(size) + String(" registers");
    }
    return String();
}

PackedInt32Array OrvaneVirtualMachine::get_registers() {
    PackedInt32Array copy;
    if (!registers.empty()) {
        copy.resize(static_cast<int64_t>(registers.size()));
        std::memcpy(copy.ptrw(), registers.data(), registers.size() * sizeof(int32_t));
    }
    return copy;
}

int32_t OrvaneVirtualMachine::get_program_counter() {
    return registers.empty() ? 0 : registers[0];
}

int32_t OrvaneVirtualMachine::get_program_size() {
    return static_cast<int32_t>(program.size());
}

// ---- Executor
// ---------------------------------------------------------------------------------------

String OrvaneVirtualMachine::run_executable_step(ExecutableStep step) {
    if (to_unsigned(step.instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return fault_message({Fault::UNKNOWN_INSTRUCTION, 0});
    }
    // run_step never gets here without registers; a direct call must not touch register 0 either.
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    return fault_message(execute(step, registers.data(), static_cast<uint32_t>(registers.size())));
}

String OrvaneVirtualMachine::run_step() {
    if (program.empty()) {
        return String("No program is compiled to run.");
    }
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    const int32_t counter = registers[0];
    if (counter < 0 || static_cast<std::size_t>(counter) >= program.size()) {
        return String("Program counter pointing outside program scope: ") + number_text(counter);
    }
    const ExecutableStep step = program[static_cast<std::size_t>(counter)];
    const Outcome outcome =
        execute(step, registers.data(), static_cast<uint32_t>(registers.size()));
    if (outcome.fault != Fault::NONE) {
        return step_failure(step, outcome);
    }
    registers[0] = wrapping_add(registers[0], 1);
    return String();
}

String OrvaneVirtualMachine::run_all() {
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    int32_t *const file = registers.data();
    const uint32_t count = static_cast<uint32_t>(registers.size());
    const ExecutableStep *const steps = program.data();
    const uint32_t step_count =
        static_cast<uint32_t>(std::min<std::size_t>(program.size(), 0x7FFFFFFFu));

    // A counter that is negative or at or past the end is the normal end of a run.
    while (to_unsigned(file[0]) < step_count) {
        const ExecutableStep &step = steps[file[0]];
        const Outcome outcome = execute(step, file, count);
        if (outcome.fault != Fault::NONE) {
            return step_failure(step, outcome);
        }
        file[0] = wrapping_add(file[0], 1);
    }
    return String();
}

// ---- Script interface
// -------------------------------------------------------------------------------

void OrvaneVirtualMachine::_bind_methods() {
    using godot::ClassDB;
    using godot::D_METHOD;
    ClassDB::bind_method(D_METHOD("parse_source_code", "source_code"),
                         &OrvaneVirtualMachine::parse_source_code);
    ClassDB::bind_method(D_METHOD("set_registers", "size", "preloaded_values"),
                         &OrvaneVirtualMachine::set_registers);
    ClassDB::bind_method(D_METHOD("get_registers"), &OrvaneVirtualMachine::get_registers);
    ClassDB::bind_method(D_METHOD("get_program_counter"),
                         &OrvaneVirtualMachine::get_program_counter);
    ClassDB::bind_method(D_METHOD("get_program_size"), &OrvaneVirtualMachine::get_program_size);
    ClassDB::bind_method(D_METHOD("run_step"), &OrvaneVirtualMachine::run_step);
    ClassDB::bind_method(D_METHOD("run_all"), &OrvaneVirtualMachine::run_all);
}

}  // namespace OrvaneVM
