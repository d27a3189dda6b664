// Fuzz target: any bytes as source text, decoded from UTF-8 by the machine core.
//
// After each parse: every source line gave exactly one step or one error line (error lines + steps
// == line feeds + 1), in line order; every error line has one of the two forms, names its own line
// and quotes it upper-cased and stripped; and the registers, the program counter among them, are as
// they were. What each line must give is decided by a reference written here from plain text
// operations (split at spaces, a table of mnemonics and operand kinds of its own, digits checked
// and read in chunks with std::from_chars): an empty line a BLANK step, a line that fits an
// instruction the step with exactly the reference's operand values, any other line the error of its
// kind.
#include "fuzz_support.hpp"

#include <orvane_vm_core/machine.hpp>
#include <orvane_vm_core/utf8.hpp>

#include <algorithm>
#include <array>
#include <charconv>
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

// ---- The reference

// The instructions in code order from 1, with the kinds of their operands: R a register reference
// ("/" and an integer), L a literal integer.
struct ReferenceInstruction {
    std::u32string_view mnemonic;
    std::string_view operands;
};
constexpr std::array<ReferenceInstruction, 15> REFERENCE_INSTRUCTIONS = {{
    {U"SET", "LR"},
    {U"CLR", "R"},
    {U"MOV", "RR"},
    {U"SWP", "RR"},
    {U"ADD", "RRR"},
    {U"SUB", "RRR"},
    {U"MUL", "RRR"},
    {U"DIV", "RRR"},
    {U"SKIP", ""},
    {U"JMP", "L"},
    {U"JMPTO", "L"},
    {U"EQL", "RR"},
    {U"BIGR", "RR"},
    {U"SMLR", "RR"},
    {U"ZERO", "R"},
}};

// The code of a mnemonic, or 0 for a token that is none.
int32_t reference_code(std::u32string_view token) {
    for (std::size_t i = 0; i < REFERENCE_INSTRUCTIONS.size(); ++i) {
        if (REFERENCE_INSTRUCTIONS[i].mnemonic == token) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

bool is_mnemonic(std::u32string_view token) {
    return reference_code(token) != 0;
}

// The pieces of `text` between spaces, empty ones dropped.
std::vector<std::u32string_view> split_at_spaces(std::u32string_view text) {
    std::vector<std::u32string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U' ', start);
        if (end == std::u32string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// An integer as the machine reads it: an optional sign and at least one ASCII digit; its value
// modulo 2^32. The digits are read nine at a time with std::from_chars.
bool reference_integer(std::u32string_view token, uint32_t &value) {
    bool negative = false;
    if (!token.empty() && (token[0] == U'+' || token[0] == U'-')) {
        negative = token[0] == U'-';
        token.remove_prefix(1);
    }
    if (token.empty()) {
        return false;
    }
    std::string digits;
    for (const char32_t character : token) {
        if (character < U'0' || character > U'9') {
            return false;
        }
        digits.push_back(static_cast<char>(character));
    }
    uint64_t modulo = 0;  // below 2^32
    for (std::size_t at = 0; at < digits.size(); at += 9) {
        const std::size_t length = std::min<std::size_t>(9, digits.size() - at);
        uint64_t chunk = 0;
        const char *first = digits.data() + at;
        const std::from_chars_result read = std::from_chars(first, first + length, chunk);
        require(read.ec == std::errc() && read.ptr == first + length, "reference read failed");
        uint64_t scale = 1;
        for (std::size_t i = 0; i < length; ++i) {
            scale *= 10;
        }
        modulo = (modulo * scale + chunk) % (uint64_t{1} << 32);
    }
    value = static_cast<uint32_t>(negative ? ((uint64_t{1} << 32) - modulo) % (uint64_t{1} << 32)
                                           : modulo);
    return true;
}

// What a stripped, upper-cased, non-empty line must give.
enum class Expected { STEP, INVALID_INSTRUCTION, INVALID_ARGUMENTS };

Expected reference_line(std::u32string_view line, int32_t &code,
                        std::array<uint32_t, 3> &operands) {
    const std::vector<std::u32string_view> tokens = split_at_spaces(line);
    code = reference_code(tokens.at(0));
    operands = {0, 0, 0};
    if (code == 0) {
        return Expected::INVALID_INSTRUCTION;
    }
    const std::string_view kinds =
        REFERENCE_INSTRUCTIONS[static_cast<std::size_t>(code - 1)].operands;
    if (tokens.size() != kinds.size() + 1) {
        return Expected::INVALID_ARGUMENTS;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::u32string_view token = tokens[i + 1];
        if (kinds[i] == 'R') {
            if (token.empty() || token[0] != U'/') {
                return Expected::INVALID_ARGUMENTS;
            }
            token.remove_prefix(1);
        }
        if (!reference_integer(token, operands[i])) {
            return Expected::INVALID_ARGUMENTS;
        }
    }
    return Expected::STEP;
}

// Checks one error line against source line `number`, whose text after upper-casing and stripping
// is `line`.
void check_error_line(std::u32string_view error, int64_t number, std::u32string_view line,
                      Expected expected) {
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
    require(expected != Expected::STEP, "the line is valid, but was rejected", utf8(error));
    require(invalid_instruction == (expected == Expected::INVALID_INSTRUCTION),
            "kind of error differs from the reference's", utf8(error));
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
        int32_t code = 0;
        std::array<uint32_t, 3> operands{};
        const Expected expected =
            line.empty() ? Expected::STEP : reference_line(line, code, operands);
        if (next_step < program.size() &&
            program[next_step].line_number == static_cast<int32_t>(number)) {
            const OrvaneVM::ExecutableStep &step = program[next_step++];
            require((step.instruction == OrvaneVM::BLANK) == line.empty(),
                    "BLANK step for a non-empty line, or a step of another kind for an empty one",
                    utf8(line));
            require(expected == Expected::STEP, "a line the reference rejects made a step",
                    utf8(line));
            if (!line.empty()) {
                require(static_cast<int32_t>(step.instruction) == code,
                        "step of another instruction than the line's", utf8(line));
                const std::array<uint32_t, 3> values = {static_cast<uint32_t>(step.operand_a),
                                                        static_cast<uint32_t>(step.operand_b),
                                                        static_cast<uint32_t>(step.operand_c)};
                require(values == operands, "operand values differ from the reference's",
                        utf8(line));
            }
            continue;
        }
        require(next_error < errors.size(), "a line made neither a step nor an error line",
                utf8(line));
        require(!line.empty(), "error line for an empty line", utf8(line));
        check_error_line(errors[next_error++], static_cast<int64_t>(number), line, expected);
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
