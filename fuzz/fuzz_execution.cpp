// Fuzz target: a register file and a program built from the input, run with run_step for a bounded
// number of steps and, on a second machine, with run_all_within cut off at budgets.
//
// The input is read as a recipe: a register count (up to a thousand registers) and preloaded
// values, then one instruction per group of bytes (mnemonic, then one byte per operand, mapped onto
// small numbers, onto the registers up to the first one past the end and onto the ends of the
// 32-bit range), with now and then an empty or a rejected line, then the step limits of the cut-off
// runs. The program goes in as source text. Every run_step result is compared, text and registers,
// with a plain model of the machine written here; the register count never changes. Each limit L
// is one run_all_within(L) call on the second machine against up to L run_step calls on the first:
// the same text as run_all's rules give for where the steps stopped, the same registers and
// counter. Limits are short, long, around the program's length (where a limited run changes how it
// counts) and, for a run known to stop, far beyond it. When the run stops within the budget, a
// third machine runs the same start with run_all and must end with the same registers and text.
#include "fuzz_support.hpp"

#include <orvane_vm_core/machine.hpp>

#include <algorithm>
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
// run_step calls in all, over at most MAX_CUTS cut-off runs.
constexpr uint64_t STEP_BUDGET = 4000;
constexpr int MAX_CUTS = 48;
// Above this many registers, the registers are compared after each cut-off run only.
constexpr std::size_t COMPARED_EVERY_STEP = 32;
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
        // Mostly registers that exist, sometimes the first one past the end; a large file is
        // spread over the 224 byte values, its last register and the one past it included.
        operand.value = register_count < 0xE0
                            ? static_cast<int32_t>(byte % (register_count + 1))
                            : (byte == 0xDF   ? register_count
                               : byte == 0xDE ? register_count - 1
                                              : byte * (register_count + 1) / 0xE0);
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

    bool counter_inside() const {
        return !registers.empty() && registers[0] >= 0 &&
               static_cast<std::size_t>(registers[0]) < program.size();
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

// What run_all gives where run_step stopped with `text`: a counter outside the program, or no
// program at all, is the normal end of a run; anything else is the same message. run_all asks for
// registers before anything else (run_step for a program first).
std::string run_all_text(const std::string &text, const Model &model) {
    if (text == "No program is compiled to run.") {
        return model.registers.empty() ? "Registers are not set." : std::string();
    }
    const bool ended = text.rfind("Program counter pointing outside program scope: ", 0) == 0;
    return ended ? std::string() : text;
}

// A step limit from one byte: short, long, around the program's length, or (when `any` is set)
// far beyond anything the budget runs.
uint64_t step_limit(uint8_t byte, std::size_t program_size, bool any) {
    if (byte < 0x70) {
        return 1 + byte % 24u;
    }
    if (byte < 0xB0) {
        return 1 + static_cast<uint64_t>(byte - 0x70) * 37u;
    }
    if (byte < 0xF0 || !any) {
        const int64_t around = static_cast<int64_t>(program_size) + (byte % 16) - 8;
        return around < 1 ? 1 : static_cast<uint64_t>(around);
    }
    const std::array<uint64_t, 4> huge = {uint64_t{1} << 40, uint64_t{0x7FFFFFFFFFFFFFFF},
                                          uint64_t{0x8000000000000001}, ~uint64_t{0}};
    return huge[byte % huge.size()];
}

void require_same_registers(const Machine &machine, const Model &model, const char *what) {
    require(machine.get_registers().size() == model.registers.size() &&
                std::equal(model.registers.begin(), model.registers.end(),
                           machine.get_registers().data()),
            what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input input(data, size);
    Model model;

    // Register file: 0 leaves it unset (after a refused size), else 1 to 16 registers, or 17 to
    // 1040 now and then.
    const uint8_t size_choice = input.next();
    const int32_t register_count =
        size_choice < 0xC0 ? size_choice % 17 : 17 + (size_choice - 0xC0) * 16 + input.next() % 16;
    std::vector<int32_t> preloaded;
    const int32_t preloaded_count =
        register_count == 0 ? 0 : input.next() % (std::min(register_count, 40) + 3);
    for (int32_t i = 0; i < preloaded_count; ++i) {
        preloaded.push_back(i == 0 && input.next() < 0xC0 ? 0 : register_value(input.next()));
    }

    // Program text and the steps it must assemble to (an empty text is one empty line).
    std::string source;
    int64_t rejected = 0;
    const int32_t line_limit = 1 + input.next() % MAX_LINES;
    for (int32_t line = 1; line == 1 || (line <= line_limit && !input.empty()); ++line) {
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
    Machine cut;
    if (register_count == 0) {
        const int32_t refused = input.next() % 2 == 0 ? 0 : INT32_LOW;
        require(set_registers(machine, refused, preloaded) == "Size must be one or higher",
                "set_registers accepted a size below one");
    } else {
        require(set_registers(machine, register_count, preloaded).empty(),
                "set_registers refused a small size");
        require(set_registers(cut, register_count, preloaded).empty(),
                "set_registers on the cut-off machine");
        preloaded.resize(static_cast<std::size_t>(register_count), 0);
        model.registers = preloaded;
    }
    require(values(machine.get_registers()) == model.registers, "registers after set_registers");
    const std::vector<int32_t> start = model.registers;

    require(static_cast<int64_t>(parse(machine, source)) == rejected,
            "a generated line was rejected, or a rejected one accepted", source);
    parse(cut, source);
    require(machine.get_program_size() == static_cast<int32_t>(model.program.size()),
            "program size", source);

    // Cut-off runs: run_step up to `limit` times on the first machine, one run_all_within(limit)
    // on the second, until the budget is spent or the run has stopped and been seen to stay so.
    const bool small_file = model.registers.size() <= COMPARED_EVERY_STEP;
    std::string last;
    bool stopped = false;
    uint64_t steps = 0;
    for (int cuts = 0; cuts < MAX_CUTS && steps < STEP_BUDGET; ++cuts) {
        const bool was_stopped = stopped;
        uint64_t limit = step_limit(input.next(), model.program.size(), stopped);
        std::string stop_text;  // the run_step text that stopped it, if any
        uint64_t taken = 0;
        while (taken < limit && steps < STEP_BUDGET) {
            const std::string text(machine.run_step().view());
            const std::string expected = model.run_step();
            require(text == expected,
                    ("run_step text differs from the model; expected: " + expected).c_str(), text);
            if (small_file) {
                require_same_registers(machine, model, "registers after run_step");
            }
            ++steps;
            if (!text.empty()) {
                stop_text = text;
                break;
            }
            ++taken;
        }
        require_same_registers(machine, model, "registers after a series of run_step calls");
        const bool stopped_here = !stop_text.empty();
        if (!stopped_here && taken < limit) {
            // The budget ran out first: the cut-off run gets the steps actually taken.
            limit = taken;
            if (limit == 0) {
                break;
            }
        }
        const std::string expected =
            stopped_here             ? run_all_text(stop_text, model)
            : model.counter_inside() ? std::string(OrvaneVM::core::step_limit_reached(limit).view())
                                     : std::string();
        const std::string all(cut.run_all_within(limit).view());
        require(all == expected,
                ("run_all_within text differs from run_step's; expected: " + expected + "; limit " +
                 std::to_string(limit))
                    .c_str(),
                all);
        require_same_registers(cut, model, "run_all_within ended with other registers");
        require(cut.get_program_counter() == machine.get_program_counter(),
                "run_all_within ended on another counter");
        if (stopped_here) {
            stopped = true;
            last = stop_text;
        }
        if (was_stopped) {
            break;  // a stopped run was cut off once more and stayed where it was
        }
    }

    if (stopped && register_count > 0) {
        Machine runner;
        require(set_registers(runner, register_count, start).empty(),
                "set_registers on the third machine");
        parse(runner, source);
        const std::string all(runner.run_all().view());
        require(all == run_all_text(last, model),
                ("run_all text differs from run_step; run_step said: " + last).c_str(), all);
        require(values(runner.get_registers()) == model.registers,
                "run_all ended with other registers than run_step");
    }
    return 0;
}
