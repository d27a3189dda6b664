// Fuzz target: any bytes as source text, decoded from UTF-8 by the machine core.
//
// After each parse: every source line gave exactly one step or one error line (error lines + steps
// == line feeds + 1), in line order; every error line has one of the two forms, names its own line
// and quotes it upper-cased and stripped; the kind of error matches the first token; and the
// registers, the program counter among them, are as they were.
#include "fuzz_support.hpp"

#include <orvane_vm_core/machine.hpp>
#include <orvane_vm_core/utf8.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace orvane_fuzz;
using OrvaneVM::core::Machine;

namespace {

constexpr std::u32string_view INVALID_INSTRUCTION = U"Error: Invalid instruction at line ";
constexpr std::u32string_view INVALID_ARGUMENTS = U"Error: Invalid arguments at line ";

// Code points as UTF-8, for messages.
std::string utf8(std::u32string_view text) {
    OrvaneVM::FlatArray<char> bytes;
    require(OrvaneVM::core::encode_utf8(text, bytes), "out of memory");
    return std::string(bytes.data(), bytes.size());
}

// The error lines, as code points.
class Lines final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view line) override { lines.emplace_back(line); }
    void clear() override { lines.clear(); }
    std::vector<std::u32string> lines;
};

// The parser's own ASCII rule for upper case: what the reference below applies too.
const OrvaneVM::core::AsciiCaseMapping case_mapping;

char32_t upper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

std::u32string_view strip(std::u32string_view line) {
    while (!line.empty() && line.front() <= U' ') {
        line.remove_prefix(1);
    }
    while (!line.empty() && line.back() <= U' ') {
        line.remove_suffix(1);
    }
    return line;
}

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
void check_error_line(std::u32string_view error, int64_t number, std::u32string_view line) {
    std::u32string_view rest = error;
    bool invalid_instruction = false;
    if (starts_with(rest, INVALID_INSTRUCTION)) {
        invalid_instruction = true;
        rest.remove_prefix(INVALID_INSTRUCTION.size());
    } else if (starts_with(rest, INVALID_ARGUMENTS)) {
        rest.remove_prefix(INVALID_ARGUMENTS.size());
    } else {
        fail("error line of an unknown form", utf8(error));
    }
    int64_t quoted_number = 0;
    require(take_decimal(rest, quoted_number), "error line without a line number", utf8(error));
    require(quoted_number == number, "error line names the wrong line", utf8(error));
    require(starts_with(rest, U": {") && !rest.empty() && rest.back() == U'}',
            "error line not of the form ': {LINE}'", utf8(error));
    rest.remove_prefix(3);
    rest.remove_suffix(1);
    require(rest == line, "error line does not quote its line", utf8(error));
    require(!rest.empty() && rest.front() > U' ' && rest.back() > U' ',
            "quoted line is empty or not stripped", utf8(error));

    const std::u32string_view first_token = rest.substr(0, rest.find(U' '));
    require(invalid_instruction != is_mnemonic(first_token),
            "kind of error does not match the first token", utf8(error));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    OrvaneVM::core::TextBuffer decoded;
    require(OrvaneVM::core::decode_utf8(
                std::string_view(reinterpret_cast<const char *>(data), size), decoded),
            "out of memory");
    const std::u32string_view source(decoded.data(), decoded.size());

    Machine machine;
    // A program and registers from before: the parse replaces the one and keeps the other.
    Lines ignored;
    machine.parse_source_code(U"SET 5 /1\nJMP -1\nSKIP", ignored, case_mapping);
    const int32_t preloaded[] = {2, -2147483647 - 1, 2147483647};
    require(machine.set_registers(3, preloaded, 3).empty(), "set_registers(3) failed");
    const std::vector<int32_t> before(machine.get_registers().data(),
                                      machine.get_registers().data() + 3);

    Lines list;
    require(machine.parse_source_code(source, list, case_mapping), "the parse ran out of memory");
    const std::vector<std::u32string> &errors = list.lines;

    std::size_t line_count = 1;
    for (const char32_t character : source) {
        line_count += character == U'\n' ? 1 : 0;
    }
    const OrvaneVM::core::Program &program = machine.program();
    require(errors.size() + program.size() == line_count, "error lines + steps != lines");
    require(machine.get_program_size() == static_cast<int32_t>(program.size()),
            "get_program_size differs from the program");

    // Walk the lines in order: each is either the next step or the next error line.
    std::u32string upper_source(source);
    for (char32_t &character : upper_source) {
        character = upper(character);
    }
    std::size_t next_error = 0;
    std::size_t next_step = 0;
    std::size_t start = 0;
    for (std::size_t number = 1; number <= line_count; ++number) {
        std::size_t end = upper_source.find(U'\n', start);
        if (end == std::u32string::npos) {
            end = upper_source.size();
        }
        const std::u32string_view line =
            strip(std::u32string_view(upper_source).substr(start, end - start));
        start = end + 1;
        if (next_step < program.size() &&
            program[next_step].line_number == static_cast<int32_t>(number)) {
            const OrvaneVM::ExecutableStep &step = program[next_step++];
            require((step.instruction == OrvaneVM::BLANK) == line.empty(),
                    "BLANK step for a non-empty line, or a step of another kind for an empty one",
                    utf8(line));
            require(step.instruction >= OrvaneVM::BLANK && step.instruction <= OrvaneVM::ZERO,
                    "step with an instruction code outside 0 to 15", utf8(line));
            continue;
        }
        require(next_error < errors.size(), "a line made neither a step nor an error line",
                utf8(line));
        require(!line.empty(), "error line for an empty line", utf8(line));
        check_error_line(errors[next_error++], static_cast<int64_t>(number), line);
    }
    require(next_step == program.size() && next_error == errors.size(),
            "steps or error lines left over after the last line");

    const std::vector<int32_t> after(
        machine.get_registers().data(),
        machine.get_registers().data() + machine.get_registers().size());
    require(after == before, "parsing changed the registers");
    require(machine.get_program_counter() == 2, "parsing changed the program counter");
    return 0;
}
