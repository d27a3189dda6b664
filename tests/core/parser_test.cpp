// The instruction tables and the source parser: mnemonic lookup, operand forms, line splitting,
// whitespace, error lines and the out-parameter contracts of the helpers.
#include "orvane_core_test/machine.hpp"
#include "orvane_core_test/reference_parse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvane_test;
using OrvaneVM::ExecutableStep;
using OrvaneVM::Instruction;
using OrvaneVM::core::string_to_instruction;
using OrvaneVM::core::validate_and_parse_literal;
using OrvaneVM::core::validate_and_parse_pointer;

using namespace std::string_literals;
using OrvaneVM::Instruction;
using OrvaneVM::core::Machine;

// ---- Mnemonic lookup and operand patterns

TEST(MnemonicLookup, FindsEachOfTheFifteenMnemonics) {
    // The numbers are written out instead of taken from the enum, so renumbering an instruction
    // fails here. The code is also the index into instructionPatterns, so a shifted number would
    // pair a mnemonic with another instruction's operands.
    const std::vector<std::pair<std::string, int32_t>> mnemonics = {
        {"SET", 1},    {"CLR", 2},  {"MOV", 3},   {"SWP", 4},   {"ADD", 5},
        {"SUB", 6},    {"MUL", 7},  {"DIV", 8},   {"SKIP", 9},  {"JMP", 10},
        {"JMPTO", 11}, {"EQL", 12}, {"BIGR", 13}, {"SMLR", 14}, {"ZERO", 15}};
    for (const auto &[mnemonic, code] : mnemonics) {
        Instruction found = OrvaneVM::BLANK;
        EXPECT_TRUE(string_to_instruction(text(mnemonic), found)) << mnemonic;
        EXPECT_EQ(static_cast<int32_t>(found), code) << mnemonic;
        EXPECT_EQ(OrvaneVM::instruction_name(code), mnemonic);
    }
    // The reverse lookup takes a plain number, so it has to cope with numbers outside the table:
    // BLANK has no text, and 16 and -1, just past either end, give the empty string too.
    EXPECT_EQ(OrvaneVM::instruction_name(OrvaneVM::BLANK), "");
    EXPECT_EQ(OrvaneVM::instruction_name(16), "");
    EXPECT_EQ(OrvaneVM::instruction_name(-1), "");
    ASSERT_EQ(OrvaneVM::stringToInstructionMap.size(), mnemonics.size());
    for (const auto &entry : OrvaneVM::stringToInstructionMap) {
        EXPECT_NE(entry.instruction, OrvaneVM::BLANK) << "no text may yield BLANK";
    }
}

// The lookup is exact: it neither changes case nor trims, so a token must arrive upper-cased and
// stripped. JMPT lies between JMP and JMPTO, and JMPTOX runs past the end, which catches a match
// on a prefix alone.
TEST(MnemonicLookup, RejectsEverythingElseAndLeavesTheOutParameter) {
    const std::vector<std::string> tokens = {"set",    "Set",        "sET",      "",      "SETX",
                                             "JMPTOX", "JMPT",       "BLANK",    "SET\t", " SET",
                                             "SET ",   "S\xC3\x89T", "\xC3\x89", "0",     "/1"};
    for (const std::string &token : tokens) {
        Instruction found = OrvaneVM::ZERO;
        EXPECT_FALSE(string_to_instruction(text(token), found)) << '"' << token << '"';
        EXPECT_EQ(found, OrvaneVM::ZERO) << '"' << token << '"';
    }
}

// A pattern's position is the instruction code and its flags stand in operand order, so its length
// is also the number of operands required. SET is the one mix: {false, true} accepts SET 10 /1 and
// refuses SET /2 7.
TEST(OperandPatterns, MatchTheInstructionSet) {
    // true = register reference, false = literal
    const std::vector<std::vector<bool>> expected = {
        {},                  // BLANK
        {false, true},       // SET n /r
        {true},              // CLR
        {true, true},        // MOV
        {true, true},        // SWP
        {true, true, true},  // ADD
        {true, true, true},  // SUB
        {true, true, true},  // MUL
        {true, true, true},  // DIV
        {},                  // SKIP
        {false},             // JMP
        {false},             // JMPTO
        {true, true},        // EQL
        {true, true},        // BIGR
        {true, true},        // SMLR
        {true},              // ZERO
    };
    ASSERT_EQ(OrvaneVM::instructionPatterns.size(), expected.size());
    for (std::size_t code = 0; code < expected.size(); ++code) {
        const auto &pattern = OrvaneVM::instructionPatterns[code];
        std::vector<bool> flags;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            flags.push_back(pattern[i]);
        }
        EXPECT_EQ(flags, expected[code]) << "code " << code;
    }
}

// ---- Operand forms

struct OperandCase {
    std::string token;
    // At most one of is_register and is_literal is true for a token, as the leading slash decides
    // the form. The number beside a false flag is a filler that no test compares.
    bool is_register;
    int32_t register_number;
    bool is_literal;
    int32_t literal;
};

// A value no case produces, to see that a failed parse leaves the out-parameter alone.
constexpr int32_t kUntouched = 424242;

// 111 rounds of nine digits and the final 0 make 999 + 1 = 1000 digits. No built-in integer holds
// such a value, so it cannot be converted first and narrowed afterwards.
std::string digits_1000() {
    std::string digits;
    for (int i = 0; i < 111; ++i) {
        digits += "123456789";
    }
    return digits + "0";
}

// A valid token is an optional slash, at most one sign, then one or more ASCII digits and nothing
// else. The colon cases matter because ':' directly follows '9' in ASCII, where a digit check that
// is off by one would accept it.
const std::vector<OperandCase> &operand_cases() {
    // Values that do not fit wrap to their low 32 bits, read as signed, instead of being refused.
    // 4294967297 is 2^32 + 1 and gives 1; 2147483648 is 2^31 and gives INT32_MIN;
    // -18446744073709551621 is -(2^64 + 5) and gives -5. Register numbers follow the same rule, so
    // /4294967297 names register 1.
    static const std::vector<OperandCase> cases = {
        {"/3", true, 3, false, 0},
        {"/+3", true, 3, false, 0},
        {"/-3", true, -3, false, 0},
        {"/007", true, 7, false, 0},
        {"/-0", true, 0, false, 0},
        {"//3", false, 0, false, 0},
        {"/", false, 0, false, 0},
        {"/+", false, 0, false, 0},
        {"/ 3", false, 0, false, 0},
        {"/3/", false, 0, false, 0},
        {"3", false, 0, true, 3},
        {"+3", false, 0, true, 3},
        {"-3", false, 0, true, -3},
        {"007", false, 0, true, 7},
        {"-0", false, 0, true, 0},
        {"+", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"+-3", false, 0, false, 0},
        {"--3", false, 0, false, 0},
        {"3-", false, 0, false, 0},
        {"3:", false, 0, false, 0},
        {"/:", false, 0, false, 0},
        {"3.0", false, 0, false, 0},
        {"0X10", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"1E3", false, 0, false, 0},
        {"1e3", false, 0, false, 0},
        {"\xD9\xA3", false, 0, false, 0},      // ARABIC-INDIC DIGIT THREE: digits are ASCII only
        {"\xEF\xBC\x93", false, 0, false, 0},  // FULLWIDTH DIGIT THREE
        {"2147483647", false, 0, true, 2147483647},
        {"-2147483648", false, 0, true, INT32_MIN},
        {"2147483648", false, 0, true, INT32_MIN},
        {"-2147483649", false, 0, true, 2147483647},
        {"4294967295", false, 0, true, -1},
        {"4294967296", false, 0, true, 0},
        {"4294967297", false, 0, true, 1},
        {"/4294967297", true, 1, false, 0},
        {"/2147483648", true, INT32_MIN, false, 0},
        // Beyond 64 bits: the low 32 bits of the exact value.
        {"9223372036854775808", false, 0, true, 0},
        {"-9223372036854775809", false, 0, true, -1},
        {"18446744073709551617", false, 0, true, 1},
        {"-18446744073709551621", false, 0, true, -5},
        {"99999999999999999999", false, 0, true, 1661992959},
        {"/18446744073709551617", true, 1, false, 0},
        {digits_1000(), false, 0, true, 673953490},
        {"-" + digits_1000(), false, 0, true, -673953490},
        {"/" + digits_1000(), true, 673953490, false, 0},
        {std::string(5000, '0') + "42", false, 0, true, 42},
    };
    return cases;
}

// A text of more than 40 bytes is cut to its first 20 and its length, so the 5002-byte token
// prints as twenty zeros and ...(5002), without quotes.
std::string shown(const std::string &token) {
    return token.size() > 40 ? token.substr(0, 20) + "...(" + std::to_string(token.size()) + ")"
                             : '"' + token + '"';
}

// Each token goes to both parsers, so a form one accepts is also shown to be refused by the other.
// Both get a fresh kUntouched, because callers may rely on the out-parameter keeping its old value
// when the result is false.
TEST(OperandForms, RegisterAndLiteralParsers) {
    for (const OperandCase &c : operand_cases()) {
        int32_t as_register = kUntouched;
        EXPECT_EQ(validate_and_parse_pointer(text(c.token), as_register), c.is_register)
            << shown(c.token);
        EXPECT_EQ(as_register, c.is_register ? c.register_number : kUntouched) << shown(c.token);

        int32_t as_literal = kUntouched;
        EXPECT_EQ(validate_and_parse_literal(text(c.token), as_literal), c.is_literal)
            << shown(c.token);
        EXPECT_EQ(as_literal, c.is_literal ? c.literal : kUntouched) << shown(c.token);
    }
}

// The same table through whole source lines: CLR asks for a register, JMP for a literal.
TEST(OperandForms, ThroughTheParser) {
    for (const OperandCase &c : operand_cases()) {
        if (c.token.empty() || c.token.find(' ') != std::string::npos) {
            continue;  // not a single token in a source line
        }
        // No registers are set here, and tokens such as /-3 and /2147483648 still assemble: the
        // parser does not check a register number against a register file.
        Machine vm;
        const std::string clr = "CLR " + c.token;
        const Lines clr_errors = parse(vm, text(clr));
        if (c.is_register) {
            EXPECT_TRUE(clr_errors.empty()) << shown(c.token);
            EXPECT_EQ(program_fields(vm),
                      (std::vector<StepFields>{{2, c.register_number, 0, 0, 1}}))
                << shown(c.token);
        } else {
            EXPECT_EQ(clr_errors.size(), 1u) << shown(c.token);
            EXPECT_EQ(vm.get_program_size(), 0) << shown(c.token);
        }

        // The same machine parses again, so for a token such as /3 the CLR step is still loaded
        // when JMP /3 is refused. The size of 0 below then shows that the old program is gone.
        const std::string jmp = "JMP " + c.token;
        const Lines jmp_errors = parse(vm, text(jmp));
        if (c.is_literal) {
            EXPECT_TRUE(jmp_errors.empty()) << shown(c.token);
            EXPECT_EQ(program_fields(vm), (std::vector<StepFields>{{10, c.literal, 0, 0, 1}}))
                << shown(c.token);
        } else {
            EXPECT_EQ(jmp_errors.size(), 1u) << shown(c.token);
            EXPECT_EQ(vm.get_program_size(), 0) << shown(c.token);
        }
    }
}

// ---- Whole texts

TEST(Parser, SevenLineText) {
    Machine vm;
    const Lines errors =
        parse(vm, text("set 10 /1\n\n   add /1 /1 /2\njmp -2 ; again\nMOV /2\nHalt\nzero /0"));
    // Errors come in source order and quote the line after trimming and upper-casing, not as
    // typed. An unknown mnemonic gets a different message from a known one with wrong operands,
    // and neither stops the lines after it.
    EXPECT_EQ(errors, (Lines{"Error: Invalid arguments at line 4: {JMP -2 ; AGAIN}",
                             "Error: Invalid arguments at line 5: {MOV /2}",
                             "Error: Invalid instruction at line 6: {HALT}"}));
    EXPECT_EQ(vm.get_program_size(), 4);
    const std::vector<StepFields> program = program_fields(vm);
    ASSERT_EQ(program.size(), 4u);
    EXPECT_EQ(program[0], (StepFields{1, 10, 1, 0, 1}));
    EXPECT_EQ(program[1][0], 0);  // BLANK: only the code and the line number carry meaning
    EXPECT_EQ(program[1][4], 2);
    EXPECT_EQ(program[2], (StepFields{5, 1, 1, 2, 3}));
    EXPECT_EQ(program[3], (StepFields{15, 0, 0, 0, 7}));
}

struct TextCase {
    const char *name;
    std::string source;
    // Each source line ends up as exactly one step or one error, so in every row the entries of
    // errors and steps add up to the number of lines; a new row should do the same.
    Lines errors;
    // instruction, operands and line number of every step; operands of BLANK steps are not
    // compared.
    std::vector<StepFields> steps;
};

void expect_parse(const TextCase &c) {
    Machine vm;
    EXPECT_EQ(parse(vm, text(c.source)), c.errors) << c.name;
    const std::vector<StepFields> program = program_fields(vm);
    // ASSERT_EQ returns from this helper only, so a wrong step count skips the indexed comparison
    // below while the caller's loop goes on with the next case.
    ASSERT_EQ(program.size(), c.steps.size()) << c.name;
    EXPECT_EQ(vm.get_program_size(), static_cast<int32_t>(c.steps.size())) << c.name;
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (c.steps[i][0] == OrvaneVM::BLANK) {
            EXPECT_EQ(program[i][0], 0) << c.name << ", step " << i;
            EXPECT_EQ(program[i][4], c.steps[i][4]) << c.name << ", step " << i;
        } else {
            EXPECT_EQ(program[i], c.steps[i]) << c.name << ", step " << i;
        }
    }
}

constexpr int32_t B = OrvaneVM::BLANK;

// A line feed separates lines rather than ending them, so n of them make n + 1 lines: "SKIP\n" is
// a SKIP and a BLANK. A carriage return breaks no line; in CRLF it is trimmed with the outer
// whitespace, but inside a line it stays part of its token.
const std::vector<TextCase> &text_cases() {
    // Only the space separates tokens. A tab inside a line joins its neighbours, so "ADD\t/1" is
    // one unknown mnemonic and "/1\t/2" one bad operand. Upper-casing comes before the lookup,
    // which lets a long s or a dotless i spell SKIP. There is no comment or label syntax: ';' is
    // an operand too many.
    static const std::vector<TextCase> cases = {
        {"empty text", "", {}, {{B, 0, 0, 0, 1}}},
        {"trailing line feed", "SKIP\n", {}, {{9, 0, 0, 0, 1}, {B, 0, 0, 0, 2}}},
        {"line feeds only", "\n\n", {}, {{B, 0, 0, 0, 1}, {B, 0, 0, 0, 2}, {B, 0, 0, 0, 3}}},
        {"CRLF", "SKIP\r\nCLR /1\r\n", {}, {{9, 0, 0, 0, 1}, {2, 1, 0, 0, 2}, {B, 0, 0, 0, 3}}},
        {"lone CR joins lines",
         "SET 1 /1\rSKIP",
         {"Error: Invalid arguments at line 1: {SET 1 /1\rSKIP}"},
         {}},
        {"spaces and tabs only", "  \t \t ", {}, {{B, 0, 0, 0, 1}}},
        {"surrounding whitespace and control characters",
         "\t  \x01SKIP\x0B\x0C\x1F \r",
         {},
         {{9, 0, 0, 0, 1}}},
        {"no-break space is not whitespace",
         "\xC2\xA0SKIP",
         {"Error: Invalid instruction at line 1: {\xC2\xA0SKIP}"},
         {}},
        {"tab inside a line joins tokens",
         "ADD\t/1 /2 /3",
         {"Error: Invalid instruction at line 1: {ADD\t/1 /2 /3}"},
         {}},
        {"tab between operands",
         "ADD /1\t/2 /3",
         {"Error: Invalid arguments at line 1: {ADD /1\t/2 /3}"},
         {}},
        {"runs of spaces", "ADD /1     /2  /3", {}, {{5, 1, 2, 3, 1}}},
        {"runs of spaces kept when quoted",
         "ADD /1     /2",
         {"Error: Invalid arguments at line 1: {ADD /1     /2}"},
         {}},
        {"lower case", "add /1 /2 /3", {}, {{5, 1, 2, 3, 1}}},
        {"mixed case", "Add /1 /2 /3\naDD /1 /2 /3", {}, {{5, 1, 2, 3, 1}, {5, 1, 2, 3, 2}}},
        {"non-ASCII letters are upper-cased in the quote",
         "s\xC3\xA9t 1 /1",
         {"Error: Invalid instruction at line 1: {S\xC3\x89T 1 /1}"},
         {}},
        {"long s upper-cases to S", "\xC5\xBFkip", {}, {{9, 0, 0, 0, 1}}},
        {"dotless i upper-cases to I",
         "sk\xC4\xB1p\nZERO /1",
         {},
         {{9, 0, 0, 0, 1}, {15, 1, 0, 0, 2}}},
        {"SKIP with an operand", "SKIP /1", {"Error: Invalid arguments at line 1: {SKIP /1}"}, {}},
        {"JMP with a register", "JMP /3", {"Error: Invalid arguments at line 1: {JMP /3}"}, {}},
        {"SET with operands reversed",
         "SET /2 7",
         {"Error: Invalid arguments at line 1: {SET /2 7}"},
         {}},
        {"too many operands",
         "ADD /1 /2 /3 /4",
         {"Error: Invalid arguments at line 1: {ADD /1 /2 /3 /4}"},
         {}},
        {"comment line", "# note", {"Error: Invalid instruction at line 1: {# NOTE}"}, {}},
        {"trailing comment",
         "SKIP ; note",
         {"Error: Invalid arguments at line 1: {SKIP ; NOTE}"},
         {}},
        {"unknown mnemonic wins over bad operands",
         "HALT /1 x",
         {"Error: Invalid instruction at line 1: {HALT /1 X}"},
         {}},
        {"label", "LOOP: SKIP", {"Error: Invalid instruction at line 1: {LOOP: SKIP}"}, {}},
        {"every line counts, rejected lines make no step",
         "\nHALT\n\nFOO\nJMPTO 1",
         {"Error: Invalid instruction at line 2: {HALT}",
          "Error: Invalid instruction at line 4: {FOO}"},
         {{B, 0, 0, 0, 1}, {B, 0, 0, 0, 3}, {11, 1, 0, 0, 5}}},
        {"step contents",
         "ADD /1 /2 /3\n\n\n\nADD /1 /2 /3\n\n\n\nJMP -2",
         {},
         {{5, 1, 2, 3, 1},
          {B, 0, 0, 0, 2},
          {B, 0, 0, 0, 3},
          {B, 0, 0, 0, 4},
          {5, 1, 2, 3, 5},
          {B, 0, 0, 0, 6},
          {B, 0, 0, 0, 7},
          {B, 0, 0, 0, 8},
          {10, -2, 0, 0, 9}}},
        {"every instruction",
         "SET -4 /1\nCLR /2\nMOV /3 /4\nSWP /5 /6\nADD /7 /8 /9\nSUB /1 /2 /3\nMUL /4 /5 /6\n"
         "DIV /7 /8 /9\nSKIP\nJMP 3\nJMPTO -1\nEQL /1 /2\nBIGR /3 /4\nSMLR /5 /6\nZERO /7",
         {},
         {{1, -4, 1, 0, 1},
          {2, 2, 0, 0, 2},
          {3, 3, 4, 0, 3},
          {4, 5, 6, 0, 4},
          {5, 7, 8, 9, 5},
          {6, 1, 2, 3, 6},
          {7, 4, 5, 6, 7},
          {8, 7, 8, 9, 8},
          {9, 0, 0, 0, 9},
          {10, 3, 0, 0, 10},
          {11, -1, 0, 0, 11},
          {12, 1, 2, 0, 12},
          {13, 3, 4, 0, 13},
          {14, 5, 6, 0, 14},
          {15, 7, 0, 0, 15}}},
    };
    return cases;
}

TEST(Parser, LinesAndWhitespace) {
    for (const TextCase &c : text_cases()) {
        expect_parse(c);
    }
}

// The parse as its rules are written (orvane_core_test/reference_parse.hpp), as UTF-8.
void reference_parse(const std::u32string &source, Lines &errors, std::vector<StepFields> &steps) {
    // The qualification is needed: inside this unnamed namespace the plain name finds this
    // function, which hides the helper of the same name in orvane_test.
    std::vector<ExecutableStep> program;
    for (const std::u32string &line : orvane_test::reference_parse(source, program)) {
        errors.push_back(utf8(line));
    }
    for (const ExecutableStep &step : program) {
        steps.push_back(fields(step));
    }
}

TEST(Parser, AgreesWithTheLineHelpers) {
    // These texts cover case mapping in mnemonics and operands, embedded NULs, mixed CR and LF,
    // near-miss mnemonics and missing spaces. The s suffix keeps the NULs, where a plain literal
    // would end at the first one; the literal is split before "1" because \01 would read as one
    // octal escape.
    std::vector<std::string> sources = {
        "set 10 /1\n\n   add /1 /1 /2\njmp -2 ; again\nMOV /2\nHalt\nzero /0",
        "\xC5\xBF\xC3\xA9t 1 /1\n\xC3\xA9 SKIP\n  \xC3\xA9  \nSKIP \xC3\xA9\nJMP \xD9\xA3",
        "SET\0 1 /1\nSKIP\0\n\0\nCLR /\0"
        "1"s,
        "\r\n\r\nSKIP\r\rSKIP\n\t\t\n",
        "JMPTOO 1\nJMPT 1\nSK 1\nS\nMOVE /1 /2\nZEROS /1\nsmlr /1\n/1 ZERO",
        "ADD /1 /2 /3 \n ADD  /1  /2  /3\nADD/1 /2 /3\nADD /1/2 /3\nADD /1 /2 /3 /",
    };
    for (const TextCase &c : text_cases()) {
        sources.push_back(c.source);
    }
    // No token is both a literal and a register, so by the table the SET line is refused for each
    // of them and gets quoted, while the SWP line assembles just for the register forms.
    for (const OperandCase &c : operand_cases()) {
        sources.push_back("SET " + c.token + " " + c.token + "\nSWP " + c.token + " /0");
    }
    for (const std::string &source : sources) {
        Lines expected_errors;
        std::vector<StepFields> expected_steps;
        reference_parse(text(source), expected_errors, expected_steps);

        Machine vm;
        EXPECT_EQ(parse(vm, text(source)), expected_errors) << shown(source);
        std::vector<StepFields> steps = program_fields(vm);
        ASSERT_EQ(steps.size(), expected_steps.size()) << shown(source);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i][0] == OrvaneVM::BLANK) {
                steps[i][1] = steps[i][2] = steps[i][3] = 0;  // nothing reads them
            }
            EXPECT_EQ(steps[i], expected_steps[i]) << shown(source) << ", step " << i;
        }
    }
}

// Parsing replaces the whole program, even when every line is rejected, and touches no register.
// Register 0 is the program counter, so the counter stays at 5 although the last program has a
// single step.
TEST(Parser, ReplacesTheProgramAndLeavesTheRegisters) {
    Machine vm;
    ASSERT_EQ(set_registers(vm, 3, {5, 6, 7}), "");
    EXPECT_TRUE(parse(vm, text("SKIP\nSKIP\nSKIP")).empty());
    EXPECT_EQ(vm.get_program_size(), 3);

    // Every line rejected: nothing of the old program survives.
    EXPECT_EQ(parse(vm, text("HALT")).size(), 1u);
    EXPECT_EQ(vm.get_program_size(), 0);

    EXPECT_TRUE(parse(vm, text("SKIP")).empty());
    EXPECT_TRUE(parse(vm, text("")).empty());
    EXPECT_EQ(program_fields(vm).size(), 1u);
    EXPECT_EQ(program_fields(vm)[0][0], OrvaneVM::BLANK);

    EXPECT_EQ(values(vm.get_registers()), (Registers{5, 6, 7}));
    EXPECT_EQ(vm.get_program_counter(), 5);
}

// A case mapping that runs out of memory, and so must end the parse as a program too large does.
class FailingCaseMapping final : public OrvaneVM::core::CaseMapping {
public:
    bool to_upper(std::u32string_view, OrvaneVM::core::TextBuffer &) const override {
        return false;
    }
};

TEST(Parser, MemoryForUpperCaseThatCannotBeHadEndsTheParse) {
    // Line 2's mnemonic holds a letter beyond ASCII, so the parser asks the mapping for it; line 3
    // quotes one. Either failure leaves only the memory line and an empty program.
    for (const std::string source : {"SKIP\n\xC5\xBFKIP\nSKIP", "HALT\nSKIP \xC3\xA9\nSKIP"}) {
        Machine vm;
        ASSERT_EQ(set_registers(vm, 2, {1, 2}), "");
        const FailingCaseMapping failing;
        LineList errors;
        EXPECT_FALSE(vm.parse_source_code(text(source), errors, failing)) << shown(source);
        EXPECT_EQ(errors.lines, Lines{"Error: Not enough memory for a program of 3 lines"})
            << shown(source);
        EXPECT_EQ(vm.get_program_size(), 0) << shown(source);
        EXPECT_EQ(values(vm.get_registers()), (Registers{1, 2})) << shown(source);
    }
}

// A list that cannot keep its `refused`-th line (counted over every append), nor, when
// `refuses_after` is set, any line after it: as an engine list whose memory ran out.
class RefusingLineList final : public OrvaneVM::core::ErrorLineSink {
public:
    RefusingLineList(std::size_t refused, bool refuses_after)
        : refused_(refused), refuses_after_(refuses_after) {}
    void append(std::u32string_view line) override {
        // The count runs over the list's whole life: clear() forgets the loss but not the count.
        // With refused 1 and refuses_after false, the first error is lost, the list is cleared,
        // and the memory line, now append 2, is kept. With refuses_after true it is lost as well.
        ++appends_;
        if (appends_ == refused_ || (refuses_after_ && appends_ > refused_)) {
            lost_ = true;
        } else if (!lost_) {
            lines.push_back(utf8(line));
        }
    }
    void clear() override {
        lines.clear();
        lost_ = false;
    }
    bool lost_line() const override { return lost_; }
    Lines lines;

private:
    std::size_t refused_;
    bool refuses_after_;
    std::size_t appends_ = 0;
    bool lost_ = false;
};

TEST(Parser, ErrorLineThatCannotBeKeptEndsTheParse) {
    // Three rejected lines among five: whichever of them cannot be kept, the list never comes back
    // short as if complete. It holds only the memory line, or nothing (and says so) when that
    // cannot be kept either; the program is empty and the registers stay.
    const std::string source = "HALT\nSKIP\nSET x /1\n\xC3\xA9T\nSKIP";
    const Lines memory_line = {"Error: Not enough memory for a program of 5 lines"};
    struct Case {
        std::size_t refused;
        bool refuses_after;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {1, false, memory_line}, {2, false, memory_line}, {3, false, memory_line},
        {1, true, {}},           {3, true, {}},
    };
    for (const Case &c : cases) {
        Machine vm;
        ASSERT_EQ(set_registers(vm, 2, {1, 2}), "");
        ASSERT_TRUE(parse(vm, text("SKIP")).empty());
        RefusingLineList errors(c.refused, c.refuses_after);
        const TestCaseMapping mapping;
        EXPECT_FALSE(vm.parse_source_code(text(source), errors, mapping)) << c.refused;
        EXPECT_EQ(errors.lines, c.expected) << c.refused << " " << c.refuses_after;
        EXPECT_EQ(errors.lost_line(), c.refuses_after) << c.refused;
        EXPECT_EQ(vm.get_program_size(), 0) << c.refused;
        EXPECT_EQ(values(vm.get_registers()), (Registers{1, 2})) << c.refused;
    }
    // A list that keeps every line gets all three.
    RefusingLineList errors(4, false);
    // Three errors do not reach the fourth append, so nothing is refused. The result is true in
    // spite of them: it says that the parse ran to its end with a full error list, not that every
    // line was accepted.
    Machine vm;
    EXPECT_TRUE(vm.parse_source_code(text(source), errors, TestCaseMapping()));
    EXPECT_EQ(errors.lines.size(), 3u);
    EXPECT_EQ(vm.get_program_size(), 2);
}

TEST(Parser, RefusedParseLeavesOnlyItsLine) {
    LineList errors;
    errors.lines = {"an old line"};
    OrvaneVM::core::Program program;
    ASSERT_TRUE(program.clear_with_room(3));
    program.push_back(OrvaneVM::ExecutableStep{});
    EXPECT_TRUE(
        OrvaneVM::core::refuse_parse(program, errors, OrvaneVM::core::source_memory_message(12)));
    EXPECT_EQ(errors.lines,
              Lines{"Error: Not enough memory to read a source code of 12 characters"});
    EXPECT_EQ(program.size(), 0u);

    // Here the first append is already the refusal message. It cannot be kept, so the result is
    // false and the list is empty. A caller must look at lost_line(), since an empty list alone
    // would read as a parse without errors.
    RefusingLineList refusing(1, false);
    EXPECT_FALSE(
        OrvaneVM::core::refuse_parse(program, refusing, OrvaneVM::core::program_memory_message(1)));
    EXPECT_TRUE(refusing.lines.empty());
    EXPECT_TRUE(refusing.lost_line());
}

// The long s stays as it is, so the second line spells no known mnemonic, while TestCaseMapping
// turns the same letter into S and finds SKIP. In the quote kip is upper-cased and the accented e
// is not.
TEST(Parser, AsciiCaseMappingLeavesOtherLettersAlone) {
    Machine vm;
    const OrvaneVM::core::AsciiCaseMapping ascii;
    LineList errors;
    EXPECT_TRUE(vm.parse_source_code(text("skip\n\xC5\xBFkip \xC3\xA9"), errors, ascii));
    EXPECT_EQ(errors.lines, Lines{"Error: Invalid instruction at line 2: {\xC5\xBFKIP \xC3\xA9}"});
    EXPECT_EQ(vm.get_program_size(), 1);
}

// ---- instruction_to_executable_step

TEST(StepBuilder, FillsOperandsInOrderAndZeroesTheRest) {
    // Non-zero starting values make the zeroing visible. The same step then serves all three
    // calls, so the 4 that CLR stores must be cleared again by SKIP, which has no operands.
    ExecutableStep step;
    step.operand_a = 11;
    step.operand_b = 22;
    step.operand_c = 33;
    step.line_number = 44;
    ASSERT_TRUE(to_step(OrvaneVM::CLR, {U"CLR", U"/4"}, step));
    EXPECT_EQ(fields(step), (StepFields{2, 4, 0, 0, 44}));  // line_number is the caller's

    ASSERT_TRUE(to_step(OrvaneVM::SKIP, {U"SKIP"}, step));
    EXPECT_EQ(fields(step), (StepFields{9, 0, 0, 0, 44}));

    ASSERT_TRUE(to_step(OrvaneVM::SET, {U"SET", U"7", U"/2"}, step));
    EXPECT_EQ(fields(step), (StepFields{1, 7, 2, 0, 44}));
}

// On failure the step takes the new instruction code but no operands, so a caller must go by the
// result and not by the step. ADD /1 /2 3 fails with two operands already parsed, so they have to
// be held back until all have passed.
TEST(StepBuilder, FailureStoresTheInstructionOnly) {
    struct Case {
        Instruction instruction;
        std::vector<std::u32string> tokens;
    };
    // Too few, too many and wrong-form operands all fail, and so do codes outside 0 to 15, which
    // have no entry in instructionPatterns. The code is stored even then: 16 leaves {16, 11, 22,
    // 33, 44}.
    const std::vector<Case> cases = {
        {OrvaneVM::SKIP, {U"SKIP", U"/1"}},
        {OrvaneVM::ADD, {U"ADD", U"/1", U"/2"}},
        {OrvaneVM::ADD, {U"ADD", U"/1", U"/2", U"/3", U"/4"}},
        {OrvaneVM::ADD, {U"ADD", U"X", U"/2", U"/3"}},
        // The first operands parse; the step must still keep its old operand fields.
        {OrvaneVM::ADD, {U"ADD", U"/1", U"/2", U"3"}},
        {OrvaneVM::SET, {U"SET", U"/2", U"7"}},
        {OrvaneVM::SET, {U"SET", U"7", U"8"}},
        {OrvaneVM::JMP, {U"JMP", U"/3"}},
        {OrvaneVM::CLR, {U"CLR"}},
        {static_cast<Instruction>(16), {U"X"}},
        {static_cast<Instruction>(-1), {U"X"}},
    };
    for (const Case &c : cases) {
        ExecutableStep step;
        step.instruction = OrvaneVM::ZERO;
        step.operand_a = 11;
        step.operand_b = 22;
        step.operand_c = 33;
        step.line_number = 44;
        EXPECT_FALSE(to_step(c.instruction, c.tokens, step))
            << "code " << static_cast<int32_t>(c.instruction) << ", " << c.tokens.size()
            << " tokens";
        EXPECT_EQ(fields(step), (StepFields{static_cast<int32_t>(c.instruction), 11, 22, 33, 44}))
            << "code " << static_cast<int32_t>(c.instruction) << ", " << c.tokens.size()
            << " tokens";
    }
}

}  // namespace
