// Fuzz target: any bytes as source text, decoded with String::utf8.
//
// After each parse: every source line gave exactly one step or one error line (error lines + steps
// == line feeds + 1), in line order; every error line has one of the two forms, names its own line
// and quotes it upper-cased and stripped; the kind of error matches the first token; and the
// registers, the program counter among them, are as they were.
#include "fuzz_support.hpp"
#include "orvane_virtual_machine.hpp"

#include <godot_cpp/variant/packed_string_array.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace orvane_fuzz;
using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;

namespace {

constexpr std::u32string_view INVALID_INSTRUCTION = U"Error: Invalid instruction at line ";
constexpr std::u32string_view INVALID_ARGUMENTS = U"Error: Invalid arguments at line ";

bool is_mnemonic(std::u32string_view token) {
    for (const OrvaneVM::MnemonicEntry &entry : OrvaneVM::stringToInstructionMap) {
        if (entry.text.size() != token.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < token.size(); ++i) {
            same = same && token[i] == static_cast<char32_t>(entry.text[i]);
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Checks one error line against source line `number`, whose text after upper-casing and stripping
// is `line`.
void check_error_line(const String &error, int64_t number, const String &line) {
    std::u32string_view rest = view(error);
    bool invalid_instruction = false;
    if (starts_with(rest, INVALID_INSTRUCTION)) {
        invalid_instruction = true;
        rest.remove_prefix(INVALID_INSTRUCTION.size());
    } else if (starts_with(rest, INVALID_ARGUMENTS)) {
        rest.remove_prefix(INVALID_ARGUMENTS.size());
    } else {
        fail("error line of an unknown form", error);
    }
    int64_t quoted_number = 0;
    require(take_decimal(rest, quoted_number), "error line without a line number", error);
    require(quoted_number == number, "error line names the wrong line", error);
    require(starts_with(rest, U": {") && !rest.empty() && rest.back() == U'}',
            "error line not of the form ': {LINE}'", error);
    rest.remove_prefix(3);
    rest.remove_suffix(1);
    require(rest == view(line), "error line does not quote its line", error);
    require(!rest.empty() && rest.front() > U' ' && rest.back() > U' ',
            "quoted line is empty or not stripped", error);

    const std::u32string_view first_token = rest.substr(0, rest.find(U' '));
    require(invalid_instruction != is_mnemonic(first_token),
            "kind of error does not match the first token", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const String source =
        String::utf8(reinterpret_cast<const char *>(data), static_cast<int64_t>(size));

    OrvaneVM::OrvaneVirtualMachine machine;
    // A program and registers from before: the parse replaces the one and keeps the other.
    machine.parse_source_code(String("SET 5 /1\nJMP -1\nSKIP"));
    PackedInt32Array preloaded;
    preloaded.append(2);
    preloaded.append(-2147483647 - 1);
    preloaded.append(2147483647);
    require(machine.set_registers(3, preloaded).is_empty(), "set_registers(3) failed");
    const PackedInt32Array before = machine.get_registers();

    const PackedStringArray errors = machine.parse_source_code(source);

    int64_t line_count = 1;
    for (const char32_t character : view(source)) {
        line_count += character == U'\n' ? 1 : 0;
    }
    const OrvaneVM::OrvaneVirtualMachine::Program &program = machine.get_program();
    require(errors.size() + static_cast<int64_t>(program.size()) == line_count,
            "error lines + steps != lines");
    require(machine.get_program_size() == static_cast<int32_t>(program.size()),
            "get_program_size differs from the program");

    // Walk the lines in order: each is either the next step or the next error line.
    const PackedStringArray lines = source.to_upper().split("\n", true, 0);
    require(lines.size() == line_count, "split into lines disagrees with the line feeds");
    int64_t next_error = 0;
    std::size_t next_step = 0;
    for (int64_t number = 1; number <= line_count; ++number) {
        const String line = lines[number - 1].strip_edges();
        if (next_step < program.size() && program[next_step].line_number == number) {
            const OrvaneVM::ExecutableStep &step = program[next_step++];
            require((step.instruction == OrvaneVM::BLANK) == line.is_empty(),
                    "BLANK step for a non-empty line, or a step of another kind for an empty one",
                    line);
            require(step.instruction >= OrvaneVM::BLANK && step.instruction <= OrvaneVM::ZERO,
                    "step with an instruction code outside 0 to 15", line);
            continue;
        }
        require(next_error < errors.size(), "a line made neither a step nor an error line", line);
        require(!line.is_empty(), "error line for an empty line", line);
        check_error_line(errors[next_error++], number, line);
    }
    require(next_step == program.size() && next_error == errors.size(),
            "steps or error lines left over after the last line");

    require(same_values(before, machine.get_registers()), "parsing changed the registers");
    require(machine.get_program_counter() == 2, "parsing changed the program counter");
    return 0;
}
