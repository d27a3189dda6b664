#include "orvane_vm_core/parser.hpp"

#include "wrapping.hpp"

#include <array>

namespace OrvaneVM::core {

namespace {

// ---- Line scanner
//
// parse_source_code reads the text's code points in place, with no copy per line or token. Most
// lines are "clean": tokens of ASCII code points above 32 separated by spaces, a known mnemonic and
// fitting operands. scan_clean_line assembles such a line in one pass, upper-casing the mnemonic's
// letters on the fly (digits, signs and slashes have no case). Every other line takes the careful
// path, scan_line, which strips the line first and then splits it; a line whose mnemonic holds a
// code point beyond ASCII is upper-cased by the caller's case mapping first, since a full case
// mapping turns some such letters into ASCII ones ("\u017F" becomes "S"). Both paths give the
// tokens, operand values and error texts of the parser's rules: upper-case the text, split it at
// line feeds, strip every line of code points up to 32, split it at spaces.

enum class LineKind : uint8_t { EMPTY, STEP, INVALID_INSTRUCTION, INVALID_ARGUMENTS, NOT_ASCII };

constexpr bool is_stripped(char32_t character) {
    return static_cast<uint32_t>(character) <= 32u;
}

// Mnemonic texts of up to eight characters, packed one byte per character.
constexpr uint64_t pack_mnemonic(std::string_view text) {
    uint64_t key = 0;
    for (const char character : text) {
        key = (key << 8) | static_cast<unsigned char>(character);
    }
    return key;
}

// The mnemonics in a table of 16 slots, placed by a multiplicative hash of their packed texts
// (the multiplier is one that gives the fifteen texts fifteen different slots).
constexpr uint64_t mnemonic_hash_multiplier = 0x26a213c4f35e0f63u;

constexpr std::size_t mnemonic_slot(uint64_t key) {
    return static_cast<std::size_t>((key * mnemonic_hash_multiplier) >> 60);
}

struct MnemonicSlots {
    std::array<uint64_t, 16> keys{};  // 0 in an unused slot: no token packs to 0
    std::array<Instruction, 16> instructions{};
    bool distinct = true;
    std::size_t longest = 0;
};

constexpr MnemonicSlots make_mnemonic_slots() {
    MnemonicSlots slots{};
    for (const MnemonicEntry &entry : stringToInstructionMap) {
        const uint64_t key = pack_mnemonic(entry.text);
        const std::size_t slot = mnemonic_slot(key);
        slots.distinct = slots.distinct && slots.keys[slot] == 0 && entry.text.size() <= 8;
        slots.keys[slot] = key;
        slots.instructions[slot] = entry.instruction;
        slots.longest = entry.text.size() > slots.longest ? entry.text.size() : slots.longest;
    }
    return slots;
}

constexpr MnemonicSlots mnemonicSlots = make_mnemonic_slots();
static_assert(mnemonicSlots.distinct, "two mnemonics share a slot: choose another multiplier");

// The instruction of a packed token of one to eight upper-case letters.
inline bool find_mnemonic(uint64_t key, Instruction &instruction) {
    const std::size_t slot = mnemonic_slot(key);
    if (mnemonicSlots.keys[slot] != key) {
        return false;
    }
    instruction = mnemonicSlots.instructions[slot];
    return true;
}

// An ASCII lower-case letter becomes upper case; every other code point stays.
constexpr uint32_t ascii_upper(uint32_t character) {
    return character - uint32_t{'a'} <= uint32_t{'z' - 'a'} ? character - uint32_t{'a' - 'A'}
                                                            : character;
}

// The instruction whose mnemonic is [begin, end), matched after upper-casing ASCII letters when
// UpperCase is set. NOT_ASCII when the token holds a code point beyond ASCII (and UpperCase is
// set), STEP when found, INVALID_INSTRUCTION otherwise.
template <bool UpperCase>
LineKind match_mnemonic(const char32_t *begin, const char32_t *end, Instruction &instruction) {
    if (UpperCase) {
        for (const char32_t *p = begin; p < end; ++p) {
            if (static_cast<uint32_t>(*p) >= 0x80u) {
                return LineKind::NOT_ASCII;
            }
        }
    }
    if (end - begin > 8) {
        return LineKind::INVALID_INSTRUCTION;
    }
    uint64_t key = 0;
    for (const char32_t *p = begin; p < end; ++p) {
        const uint32_t character =
            UpperCase ? ascii_upper(static_cast<uint32_t>(*p)) : static_cast<uint32_t>(*p);
        if (character - uint32_t{'A'} > uint32_t{'Z' - 'A'}) {
            return LineKind::INVALID_INSTRUCTION;
        }
        key = (key << 8) | character;
    }
    return find_mnemonic(key, instruction) ? LineKind::STEP : LineKind::INVALID_INSTRUCTION;
}

// A valid integer (optional sign, then one or more ASCII digits) in [begin, end): its low 32 bits.
bool scan_integer(const char32_t *begin, const char32_t *end, int32_t &value) {
    bool negative = false;
    if (begin < end && (*begin == U'+' || *begin == U'-')) {
        negative = *begin == U'-';
        ++begin;
    }
    if (begin == end) {
        return false;
    }
    uint32_t magnitude = 0;
    for (; begin < end; ++begin) {
        const uint32_t digit = static_cast<uint32_t>(*begin) - uint32_t{'0'};
        if (digit > 9u) {
            return false;
        }
        magnitude = magnitude * 10u + digit;
    }
    value = to_signed(negative ? 0u - magnitude : magnitude);
    return true;
}

// Assembles one line [begin, end) (without its line feed). On return [begin, end) is the line
// stripped of surrounding code points up to 32. `step.line_number` is left alone.
template <bool UpperCase>
LineKind scan_line(const char32_t *&begin, const char32_t *&end, ExecutableStep &step) {
    while (begin < end && is_stripped(*begin)) {
        ++begin;
    }
    while (end > begin && is_stripped(end[-1])) {
        --end;
    }
    if (begin == end) {
        return LineKind::EMPTY;
    }
    const char32_t *p = begin;
    while (p < end && *p != U' ') {
        ++p;
    }
    Instruction instruction = BLANK;
    const LineKind mnemonic = match_mnemonic<UpperCase>(begin, p, instruction);
    if (mnemonic != LineKind::STEP) {
        return mnemonic;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    std::array<int32_t, 3> operands{0, 0, 0};
    std::size_t index = 0;
    for (;;) {
        while (p < end && *p == U' ') {
            ++p;
        }
        if (p == end) {
            break;
        }
        const char32_t *const token = p;
        while (p < end && *p != U' ') {
            ++p;
        }
        if (index >= pattern.size()) {
            return LineKind::INVALID_ARGUMENTS;
        }
        const bool parsed = pattern[index]
                                ? (*token == U'/' && scan_integer(token + 1, p, operands[index]))
                                : scan_integer(token, p, operands[index]);
        if (!parsed) {
            return LineKind::INVALID_ARGUMENTS;
        }
        ++index;
    }
    if (index != pattern.size()) {
        return LineKind::INVALID_ARGUMENTS;
    }
    step.instruction = instruction;
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    return LineKind::STEP;
}

// An operand of a clean line at `p`: a register reference when Register, else a literal; it must
// end at a code point up to 32 or at `end`. Moves `p` past it.
template <bool Register>
bool scan_clean_operand(const char32_t *&p, const char32_t *end, int32_t &value) {
    const char32_t *q = p;
    if (Register) {
        if (*q != U'/') {
            return false;
        }
        ++q;
    }
    bool negative = false;
    if (q < end && (*q == U'+' || *q == U'-')) {
        negative = *q == U'-';
        ++q;
    }
    const char32_t *const digits = q;
    uint32_t magnitude = 0;
    for (; q < end; ++q) {
        const uint32_t digit = static_cast<uint32_t>(*q) - uint32_t{'0'};
        if (digit > 9u) {
            break;
        }
        magnitude = magnitude * 10u + digit;
    }
    if (q == digits || (q < end && !is_stripped(*q))) {
        return false;
    }
    value = to_signed(negative ? 0u - magnitude : magnitude);
    p = q;
    return true;
}

// One pass over a clean line starting at `cursor`: true when it is empty or assembles, with the
// step filled in and `cursor` on the line's line feed (or at `end`). False, with nothing changed,
// for any other line, which then takes scan_line. A clean line is one whose tokens hold only ASCII
// code points above 32, separated by spaces; code points up to 32 may lead and trail.
bool scan_clean_line(const char32_t *&cursor, const char32_t *end, ExecutableStep &step) {
    const char32_t *p = cursor;
    while (p < end && is_stripped(*p) && *p != U'\n') {
        ++p;
    }
    if (p == end || *p == U'\n') {
        step.instruction = BLANK;
        cursor = p;
        return true;
    }
    uint64_t key = 0;
    for (std::size_t length = 0; p < end && !is_stripped(*p); ++p) {
        const uint32_t character = ascii_upper(static_cast<uint32_t>(*p));
        if (character - uint32_t{'A'} > uint32_t{'Z' - 'A'} || ++length > mnemonicSlots.longest) {
            return false;
        }
        key = (key << 8) | character;
    }
    Instruction instruction = BLANK;
    if (!find_mnemonic(key, instruction)) {
        return false;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    std::array<int32_t, 3> operands{0, 0, 0};
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        // Operands are separated by spaces only; a tab or another control character there
        // belongs to a token, which scan_line sorts out.
        if (p == end || *p != U' ') {
            return false;
        }
        while (p < end && *p == U' ') {
            ++p;
        }
        if (p == end || is_stripped(*p)) {
            return false;
        }
        const bool parsed = pattern[index] ? scan_clean_operand<true>(p, end, operands[index])
                                           : scan_clean_operand<false>(p, end, operands[index]);
        if (!parsed) {
            return false;
        }
    }
    // Only code points up to 32 may follow, up to the line feed.
    while (p < end && is_stripped(*p) && *p != U'\n') {
        ++p;
    }
    if (p < end && *p != U'\n') {
        return false;
    }
    step.instruction = instruction;
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    cursor = p;
    return true;
}

// ---- Error lines

// Builds the error line of a rejected line in `line`: its fixed text, the line number and the line
// as quoted, [begin, end), already stripped. With UpperCase the quoted code points are upper-cased
// here (ASCII letters only); otherwise they are in upper case already. False when the memory for
// the line cannot be had.
template <bool UpperCase>
bool build_error_line(TextBuffer &line, LineKind kind, int64_t number, const char32_t *begin,
                      const char32_t *end) {
    MessageText head(kind == LineKind::INVALID_INSTRUCTION ? "Error: Invalid instruction at line "
                                                           : "Error: Invalid arguments at line ");
    head.append_number(number).append(": {");
    const std::size_t quoted = static_cast<std::size_t>(end - begin);
    line.clear();
    if (quoted > static_cast<std::size_t>(-1) / 8 || !line.reserve(head.size() + quoted + 1)) {
        return false;
    }
    for (const char character : head.view()) {
        line.push_back(static_cast<char32_t>(character));
    }
    for (const char32_t *p = begin; p < end; ++p) {
        line.push_back(UpperCase ? static_cast<char32_t>(ascii_upper(static_cast<uint32_t>(*p)))
                                 : *p);
    }
    line.push_back(U'}');
    return true;
}

std::u32string_view view_of(const TextBuffer &text) {
    return std::u32string_view(text.data(), text.size());
}

// The parse of one text, with the scratch texts that a careful line needs.
class Parse {
public:
    Parse(Program &into, ErrorLineSink &lines, const CaseMapping &mapping)
        : program(into), errors(lines), case_mapping(mapping) {}

    bool run(std::u32string_view source);

private:
    // A line that scan_clean_line did not take, [line, line_end). False when memory ran out.
    bool careful_line(const char32_t *line, const char32_t *line_end, int64_t number);
    bool report(LineKind kind, int64_t number, const char32_t *begin, const char32_t *end,
                bool upper_case);
    bool out_of_memory(std::size_t line_count);

    Program &program;
    ErrorLineSink &errors;
    const CaseMapping &case_mapping;
    TextBuffer upper_line;
    TextBuffer error_line;
};

bool Parse::run(std::u32string_view source) {
    const char32_t *const text = source.data();
    const char32_t *const text_end = text + source.size();
    errors.clear();

    // Every line gives at most one step: n line feeds, n + 1 lines. Counted in blocks that the
    // compiler can turn into vector compares.
    std::size_t line_count = 1;
    const char32_t *p = text;
    for (; text_end - p >= 16; p += 16) {
        unsigned block = 0;
        for (int i = 0; i < 16; ++i) {
            block += p[i] == U'\n' ? 1u : 0u;
        }
        line_count += block;
    }
    for (; p < text_end; ++p) {
        line_count += *p == U'\n' ? 1u : 0u;
    }
    if (!program.clear_with_room(line_count)) {
        return out_of_memory(line_count);
    }

    const char32_t *line = text;
    for (int64_t number = 1;; ++number) {
        ExecutableStep step;
        step.line_number = static_cast<int32_t>(number);
        const char32_t *line_end = line;
        if (scan_clean_line(line_end, text_end, step)) {
            program.push_back(step);
        } else {
            line_end = line;
            while (line_end < text_end && *line_end != U'\n') {
                ++line_end;
            }
            if (!careful_line(line, line_end, number)) {
                return out_of_memory(line_count);
            }
        }
        if (line_end == text_end) {
            break;
        }
        line = line_end + 1;
    }
    return true;
}

bool Parse::careful_line(const char32_t *line, const char32_t *line_end, int64_t number) {
    ExecutableStep step;
    step.line_number = static_cast<int32_t>(number);
    const char32_t *begin = line;
    const char32_t *end = line_end;
    LineKind kind = scan_line<true>(begin, end, step);
    bool mapped = false;
    if (kind == LineKind::NOT_ASCII) {
        // The mnemonic holds a code point beyond ASCII: go by the full upper-case mapping.
        if (!case_mapping.to_upper(
                std::u32string_view(line, static_cast<std::size_t>(line_end - line)), upper_line)) {
            return false;
        }
        mapped = true;
        begin = upper_line.data();
        end = begin + upper_line.size();
        kind = scan_line<false>(begin, end, step);
    }
    if (kind == LineKind::EMPTY || kind == LineKind::STEP) {
        program.push_back(step);
        return true;
    }
    if (mapped) {
        return report(kind, number, begin, end, false);
    }
    bool ascii = true;
    for (const char32_t *q = begin; q < end; ++q) {
        ascii = ascii && static_cast<uint32_t>(*q) < 0x80u;
    }
    if (ascii) {
        return report(kind, number, begin, end, true);
    }
    // The quoted line holds characters beyond ASCII: the mapping upper-cases it.
    if (!case_mapping.to_upper(std::u32string_view(begin, static_cast<std::size_t>(end - begin)),
                               upper_line)) {
        return false;
    }
    return report(kind, number, upper_line.data(), upper_line.data() + upper_line.size(), false);
}

bool Parse::report(LineKind kind, int64_t number, const char32_t *begin, const char32_t *end,
                   bool upper_case) {
    const bool built = upper_case ? build_error_line<true>(error_line, kind, number, begin, end)
                                  : build_error_line<false>(error_line, kind, number, begin, end);
    if (!built) {
        return false;
    }
    errors.append(view_of(error_line));
    return !errors.lost_line();
}

bool Parse::out_of_memory(std::size_t line_count) {
    // Too little memory to assemble the text: the program is left empty and the caller is told
    // why, in the only error line.
    refuse_parse(program, errors, program_memory_message(line_count));
    return false;
}

}  // namespace

bool parse_source_code(std::u32string_view source, Program &program, ErrorLineSink &errors,
                       const CaseMapping &case_mapping) {
    Parse parse(program, errors, case_mapping);
    return parse.run(source);
}

MessageText program_memory_message(std::size_t line_count) {
    MessageText message("Error: Not enough memory for a program of ");
    message.append_number(static_cast<int64_t>(line_count)).append(" lines");
    return message;
}

MessageText source_memory_message(std::size_t character_count) {
    MessageText message("Error: Not enough memory to read a source code of ");
    message.append_number(static_cast<int64_t>(character_count)).append(" characters");
    return message;
}

bool refuse_parse(Program &program, ErrorLineSink &errors, const MessageText &message) {
    program.clear_with_room(0);  // giving all room back cannot fail
    errors.clear();
    std::array<char32_t, MessageText::CAPACITY> line{};
    for (std::size_t i = 0; i < message.size(); ++i) {
        line[i] = static_cast<char32_t>(static_cast<unsigned char>(message.data()[i]));
    }
    errors.append(std::u32string_view(line.data(), message.size()));
    return !errors.lost_line();
}

bool string_to_instruction(std::u32string_view token, Instruction &instruction) {
    for (const MnemonicEntry &entry : stringToInstructionMap) {
        if (entry.text.size() != token.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < token.size() && same; ++i) {
            same = token[i] == static_cast<char32_t>(static_cast<unsigned char>(entry.text[i]));
        }
        if (same) {
            instruction = entry.instruction;
            return true;
        }
    }
    return false;
}

bool instruction_to_executable_step(Instruction instruction, const std::u32string_view *tokens,
                                    std::size_t count, ExecutableStep &step) {
    step.instruction = instruction;
    if (to_unsigned(instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return false;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    if (count != pattern.size() + 1) {
        return false;
    }
    std::array<int32_t, 3> operands{0, 0, 0};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool parsed = pattern[i] ? validate_and_parse_pointer(tokens[i + 1], operands[i])
                                       : validate_and_parse_literal(tokens[i + 1], operands[i]);
        if (!parsed) {
            return false;
        }
    }
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    return true;
}

bool validate_and_parse_pointer(std::u32string_view token, int32_t &value) {
    if (token.empty() || token[0] != U'/') {
        return false;
    }
    return validate_and_parse_literal(token.substr(1), value);
}

bool validate_and_parse_literal(std::u32string_view token, int32_t &value) {
    return scan_integer(token.data(), token.data() + token.size(), value);
}

}  // namespace OrvaneVM::core
