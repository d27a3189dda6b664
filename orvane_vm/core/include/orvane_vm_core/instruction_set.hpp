// The machine's vocabulary: instruction codes, mnemonic texts, operand patterns and the decoded
// program step. Everything here derives from ORVANE_VM_INSTRUCTION_TABLE, the one list of the
// instruction set; the executor's dispatch table derives from it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace OrvaneVM {

// One row per instruction, in code order (code 0 first): X(enumerator, spelling, kinds of the
// first, second and third operand). An instruction's mnemonic text is its enumerator's name;
// BLANK, the step of an empty line, has none. Operand kinds: REGISTER (written /n), LITERAL
// (written n), NONE (not taken).
#define ORVANE_VM_INSTRUCTION_TABLE(X)             \
    X(BLANK, EMPTY_LINE, NONE, NONE, NONE)         \
    X(SET, MNEMONIC, LITERAL, REGISTER, NONE)      \
    X(CLR, MNEMONIC, REGISTER, NONE, NONE)         \
    X(MOV, MNEMONIC, REGISTER, REGISTER, NONE)     \
    X(SWP, MNEMONIC, REGISTER, REGISTER, NONE)     \
    X(ADD, MNEMONIC, REGISTER, REGISTER, REGISTER) \
    X(SUB, MNEMONIC, REGISTER, REGISTER, REGISTER) \
    X(MUL, MNEMONIC, REGISTER, REGISTER, REGISTER) \
    X(DIV, MNEMONIC, REGISTER, REGISTER, REGISTER) \
    X(SKIP, MNEMONIC, NONE, NONE, NONE)            \
    X(JMP, MNEMONIC, LITERAL, NONE, NONE)          \
    X(JMPTO, MNEMONIC, LITERAL, NONE, NONE)        \
    X(EQL, MNEMONIC, REGISTER, REGISTER, NONE)     \
    X(BIGR, MNEMONIC, REGISTER, REGISTER, NONE)    \
    X(SMLR, MNEMONIC, REGISTER, REGISTER, NONE)    \
    X(ZERO, MNEMONIC, REGISTER, NONE, NONE)

// Instruction codes, 0 to 15.
enum Instruction : int32_t {
#define ORVANE_VM_ENUMERATOR(name, spelling, first, second, third) name,
    ORVANE_VM_INSTRUCTION_TABLE(ORVANE_VM_ENUMERATOR)
#undef ORVANE_VM_ENUMERATOR
};

namespace instruction_table {

enum Spelling : bool { EMPTY_LINE = false, MNEMONIC = true };
enum OperandKind : uint8_t { NONE, REGISTER, LITERAL };

struct Row {
    Instruction instruction;
    std::string_view name;
    Spelling spelling;
    std::array<OperandKind, 3> operands;
};

inline constexpr Row rows[] = {
#define ORVANE_VM_ROW(name, spelling, first, second, third) \
    {name, #name, spelling, {first, second, third}},
    ORVANE_VM_INSTRUCTION_TABLE(ORVANE_VM_ROW)
#undef ORVANE_VM_ROW
};

constexpr std::size_t mnemonic_count() {
    std::size_t count = 0;
    for (const Row &row : rows) {
        count += row.spelling == MNEMONIC ? 1 : 0;
    }
    return count;
}

constexpr bool codes_in_order() {
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (static_cast<std::size_t>(rows[i].instruction) != i) {
            return false;
        }
    }
    return true;
}
static_assert(codes_in_order(), "the table lists the instructions in code order");

}  // namespace instruction_table

inline constexpr int32_t INSTRUCTION_COUNT =
    static_cast<int32_t>(std::size(instruction_table::rows));

// One decoded program step. Operands beyond the instruction's operand count hold 0.
struct ExecutableStep {
    Instruction instruction = BLANK;
    int32_t operand_a = 0;
    int32_t operand_b = 0;
    int32_t operand_c = 0;
    int32_t line_number = 0;
};

// Mnemonic text (bytes) to instruction code: every instruction but BLANK.
struct MnemonicEntry {
    std::string_view text;
    Instruction instruction;
};

inline constexpr std::array<MnemonicEntry, instruction_table::mnemonic_count()>
    stringToInstructionMap = [] {
        std::array<MnemonicEntry, instruction_table::mnemonic_count()> entries{};
        std::size_t next = 0;
        for (const instruction_table::Row &row : instruction_table::rows) {
            if (row.spelling == instruction_table::MNEMONIC) {
                entries[next++] = {row.name, row.instruction};
            }
        }
        return entries;
    }();

// Operand pattern of an instruction: one flag per operand, in operand order
// (true = register reference, false = literal).
struct OperandPattern {
    std::size_t count = 0;
    std::array<bool, 3> is_register{};

    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr bool operator[](std::size_t index) const { return is_register[index]; }
};

inline constexpr std::array<OperandPattern, INSTRUCTION_COUNT> instructionPatterns = [] {
    std::array<OperandPattern, INSTRUCTION_COUNT> patterns{};
    for (std::size_t code = 0; code < patterns.size(); ++code) {
        for (const instruction_table::OperandKind kind : instruction_table::rows[code].operands) {
            if (kind != instruction_table::NONE) {
                patterns[code].is_register[patterns[code].count++] =
                    kind == instruction_table::REGISTER;
            }
        }
    }
    return patterns;
}();

// The mnemonic text of a code, or the empty text for BLANK and codes outside the table.
constexpr std::string_view instruction_name(int32_t code) {
    if (code < 0 || code >= INSTRUCTION_COUNT ||
        instruction_table::rows[code].spelling != instruction_table::MNEMONIC) {
        return {};
    }
    return instruction_table::rows[code].name;
}

}  // namespace OrvaneVM
