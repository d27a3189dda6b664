// Fuzz target: a register file and a program built from the input, run with run_step for a bounded
// number of steps.
//
// The input is read as a recipe: a register count and preloaded values, then one instruction per
// group of bytes (mnemonic, then one byte per operand, mapped onto small numbers and onto the ends
// of the 32-bit range), with now and then an empty or a rejected line. The program goes in as
// source text. Every run_step result is compared, text and registers, with a plain model of the
// machine written here; the register count never changes. When the run stops within the budget, a
// second machine runs the same start with run_all and must end with the same registers and text.
#include "fuzz_support.hpp"

#include <orvane_vm_core/machine.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace orvane_fuzz;
using OrvaneVM::core::Machine;

namespace {

// The error lines are only counted.
class CountedLines final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view) override { ++count; }
    void clear() override { count = 0; }
    std::size_t count = 0;
};

const OrvaneVM::core::AsciiCaseMapping case_mapping;

std::size_t parse(Machine &machine, const std::string &source) {
    std::u32string text;  // the generated source is ASCII
    for (const char character : source) {
        text.push_back(static_cast<unsigned char>(character));
    }
    CountedLines errors;
    machine.parse_source_code(text, errors, case_mapping);
    return errors.count;
}

std::string set_registers(Machine &machine, int32_t size, const std::vector<int32_t> &values) {
    return std::string(machine.set_registers(size, values.data(), values.size()).view());
}

std::vector<int32_t> values(const OrvaneVM::core::RegisterFile &registers) {
    return std::vector<int32_t>(registers.data(), registers.data() + registers.size());
}

constexpr int MAX_LINES = 200;
constexpr int STEP_BUDGET = 1000;
constexpr int32_t INT32_LOW = -2147483647 - 1;
constexpr int32_t INT32_HIGH = 2147483647;

// A number as written in the source and the 32-bit value the machine must store for it.
struct Operand {
    std::string text;
    int32_t value;
};

const std::array<Operand, 12> EXTREME_OPERANDS = {{
    {"2147483647", INT32_HIGH},
    {"-2147483648", INT32_LOW},
    {"2147483648", INT32_LOW},
    {"-2147483649", INT32_HIGH},
    {"4294967295", -1},
    {"4294967296", 0},
    {"+4294967297", 1},
    {"-1", -1},
    {"0000000000000000000000000000005", 5},
    {"18446744073709551617", 1},
    {"65536", 65536},
    {"-46341", -46341},
}};

Operand literal_operand(uint8_t byte) {
    if (byte >= 0xE0) {
        return EXTREME_OPERANDS[byte % EXTREME_OPERANDS.size()];
    }
    const int32_t value = static_cast<int32_t>(byte % 24) - 12;
    return {std::to_string(value), value};
}

Operand register_operand(uint8_t byte, int32_t register_count) {
    Operand operand = byte >= 0xE0 ? EXTREME_OPERANDS[byte % EXTREME_OPERANDS.size()] : Operand{};
    if (byte < 0xE0) {
        // Mostly registers that exist, sometimes the first one past the end.
        operand.value = static_cast<int32_t>(byte % static_cast<uint8_t>(register_count + 1));
        operand.text = std::to_string(operand.value);
    }
    operand.text = "/" + operand.text;
    return operand;
}

int32_t register_value(uint8_t byte) {
    if (byte >= 0xF0) {
        return EXTREME_OPERANDS[byte % EXTREME_OPERANDS.size()].value;
    }
    return static_cast<int32_t>(byte % 16) - 3;
}

// The machine's rules, written out plainly.
struct Model {
    std::vector<OrvaneVM::ExecutableStep> program;
    std::vector<int32_t> registers;

    static int32_t wrap(uint32_t value) {
        return value > 0x7FFFFFFFu ? -static_cast<int32_t>(~value) - 1
                                   : static_cast<int32_t>(value);
    }
    static uint32_t bits(int32_t value) { return static_cast<uint32_t>(value); }

    std::string run_step() {
        if (program.empty()) {
            return "No program is compiled to run.";
        }
        if (registers.empty()) {
            return "Registers are not set.";
        }
        const int32_t counter = registers[0];
        if (counter < 0 || static_cast<std::size_t>(counter) >= program.size()) {
            return "Program counter pointing outside program scope: " + std::to_string(counter);
        }
        const OrvaneVM::ExecutableStep step = program[static_cast<std::size_t>(counter)];
        const std::string message = execute(step);
        if (!message.empty()) {
            return "Execution failed at line: " + std::to_string(step.line_number) +
                   " with error: " + message;
        }
        registers[0] = wrap(bits(registers[0]) + 1u);
        return std::string();
    }

    std::string execute(const OrvaneVM::ExecutableStep &step) {
        const int32_t a = step.operand_a;
        const int32_t b = step.operand_b;
        const int32_t c = step.operand_c;
        const OrvaneVM::OperandPattern &pattern =
            OrvaneVM::instructionPatterns[static_cast<std::size_t>(step.instruction)];
        const std::array<int32_t, 3> operands = {a, b, c};
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const int32_t r = operands[i];
            if (pattern[i] && (r < 0 || static_cast<std::size_t>(r) >= registers.size())) {
                return "Pointing outside register memory at /" + std::to_string(r);
            }
        }
        auto R = [this](int32_t r) -> int32_t & { return registers[static_cast<std::size_t>(r)]; };
        auto skip = [this] { registers[0] = wrap(bits(registers[0]) + 1u); };
        switch (step.instruction) {
            case OrvaneVM::BLANK:
                break;
            case OrvaneVM::SET:
                R(b) = a;
                break;
            case OrvaneVM::CLR:
                R(a) = 0;
                break;
            case OrvaneVM::MOV:
                R(b) = R(a);
                break;
            case OrvaneVM::SWP: {
                const int32_t held = R(a);
                R(a) = R(b);
                R(b) = held;
                break;
            }
            case OrvaneVM::ADD:
                R(c) = wrap(bits(R(a)) + bits(R(b)));
                break;
            case OrvaneVM::SUB:
                R(c) = wrap(bits(R(a)) - bits(R(b)));
                break;
            case OrvaneVM::MUL:
                R(c) = wrap(bits(R(a)) * bits(R(b)));
                break;
            case OrvaneVM::DIV: {
                const int64_t divisor = R(b);
                if (divisor == 0) {
                    return "Dividing by zero! Check register: " + std::to_string(b);
                }
                const int64_t quotient = static_cast<int64_t>(R(a)) / divisor;
                R(c) = wrap(static_cast<uint32_t>(static_cast<uint64_t>(quotient) & 0xFFFFFFFFu));
                break;
            }
            case OrvaneVM::SKIP:
                skip();
                break;
            case OrvaneVM::JMP:
                registers[0] = wrap(bits(registers[0]) + bits(a));
                break;
            case OrvaneVM::JMPTO:
                registers[0] = a;
                break;
            case OrvaneVM::EQL:
                if (R(a) == R(b)) {
                    skip();
                }
                break;
            case OrvaneVM::BIGR:
                if (R(a) < R(b)) {
                    skip();
                }
                break;
            case OrvaneVM::SMLR:
                if (R(a) > R(b)) {
                    skip();
                }
                break;
            case OrvaneVM::ZERO:
                if (R(a) == 0) {
                    skip();
                }
                break;
        }
        return std::string();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input input(data, size);
    Model model;

    // Register file: 0 leaves it unset (after a refused size), else 1 to 16 registers.
    const int32_t register_count = input.next() % 17;
    std::vector<int32_t> preloaded;
    const int32_t preloaded_count = register_count == 0 ? 0 : input.next() % (register_count + 3);
    for (int32_t i = 0; i < preloaded_count; ++i) {
        preloaded.push_back(i == 0 && input.next() < 0xC0 ? 0 : register_value(input.next()));
    }

    // Program text and the steps it must assemble to (an empty text is one empty line).
    std::string source;
    int64_t rejected = 0;
    for (int32_t line = 1; line == 1 || (line <= MAX_LINES && !input.empty()); ++line) {
        if (line > 1) {
            source += '\n';
        }
        const uint8_t choice = input.next();
        if (choice >= 0xF8) {
            source += "HALT /1";
            ++rejected;
            continue;
        }
        const auto instruction = static_cast<OrvaneVM::Instruction>(choice % 16);
        OrvaneVM::ExecutableStep step;
        step.instruction = instruction;
        step.line_number = line;
        if (instruction != OrvaneVM::BLANK) {
            source += std::string(
                OrvaneVM::stringToInstructionMap[static_cast<std::size_t>(instruction) - 1].text);
            const OrvaneVM::OperandPattern &pattern =
                OrvaneVM::instructionPatterns[static_cast<std::size_t>(instruction)];
            std::array<int32_t *, 3> fields = {&step.operand_a, &step.operand_b, &step.operand_c};
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                const Operand operand = pattern[i] ? register_operand(input.next(), register_count)
                                                   : literal_operand(input.next());
                source += ' ';
                source += operand.text;
                *fields[i] = operand.value;
            }
        }
        model.program.push_back(step);
    }

    Machine machine;
    if (register_count == 0) {
        const int32_t refused = input.next() % 2 == 0 ? 0 : INT32_LOW;
        require(set_registers(machine, refused, preloaded) == "Size must be one or higher",
                "set_registers accepted a size below one");
    } else {
        require(set_registers(machine, register_count, preloaded).empty(),
                "set_registers refused a small size");
        preloaded.resize(static_cast<std::size_t>(register_count), 0);
        model.registers = preloaded;
    }
    require(values(machine.get_registers()) == model.registers, "registers after set_registers");
    const std::vector<int32_t> start = model.registers;

    require(static_cast<int64_t>(parse(machine, source)) == rejected,
            "a generated line was rejected, or a rejected one accepted", source);
    require(machine.get_program_size() == static_cast<int32_t>(model.program.size()),
            "program size", source);

    std::string last;
    bool stopped = false;
    for (int step = 0; step < STEP_BUDGET && !stopped; ++step) {
        const std::string text(machine.run_step().view());
        const std::string expected = model.run_step();
        last = text;
        require(last == expected,
                ("run_step text differs from the model; expected: " + expected).c_str(), text);
        require(values(machine.get_registers()) == model.registers,
                "registers after run_step differ from the model", text);
        stopped = !last.empty();
    }

    if (stopped && register_count > 0) {
        Machine runner;
        require(set_registers(runner, register_count, start).empty(),
                "set_registers on the second machine");
        parse(runner, source);
        const std::string all(runner.run_all().view());
        const bool failed = last.rfind("Execution failed at line: ", 0) == 0;
        require(all == (failed ? last : std::string()),
                ("run_all text differs from run_step; run_step said: " + last).c_str(), all);
        require(values(runner.get_registers()) == model.registers,
                "run_all ended with other registers than run_step");
    }
    return 0;
}
