// Hostile input: huge texts, every byte value, broken UTF-8, NUL characters, thousand-digit
// operands and the ends of the 32-bit range. Ordinary edge cases live in tests/core.
#include "orvane_core_test/machine.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using orvane_test::Machine;
using orvane_test::set_registers;
using orvane_test::text;
using orvane_test::utf8;
using orvane_test::values;

namespace {

constexpr int32_t INT32_LOW = -2147483647 - 1;
constexpr int32_t INT32_HIGH = 2147483647;

// The error lines of a parse of `source` into `machine`, as code points.
std::vector<std::u32string> parse_to_code_points(Machine &machine, std::u32string_view source) {
    orvane_test::CodePointLineList errors;
    const orvane_test::TestCaseMapping case_mapping;
    machine.parse_source_code(source, errors, case_mapping);
    return errors.lines;
}

// A machine whose registers hold 7, 8, 9: every parse must leave them so.
class Parsing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(set_registers(machine, 3, {7, 8, 9}).empty()); }
    void TearDown() override {
        EXPECT_EQ(values(machine.get_registers()), (std::vector<int32_t>{7, 8, 9}));
    }

    std::vector<std::string> parse(std::u32string_view source) {
        return orvane_test::parse(machine, source);
    }

    Machine machine;
};

// ---- Sizes

TEST_F(Parsing, TenMillionLines) {
    constexpr std::size_t LINES = 10'000'000;
    std::string source;
    source.reserve(LINES * 2);
    for (std::size_t line = 1; line < LINES; ++line) {
        source += line % 1000 == 0 ? "skip\n" : "\n";
    }
    source += "halt";
    EXPECT_EQ(parse(text(source)),
              std::vector<std::string>{"Error: Invalid instruction at line 10000000: {HALT}"});
    ASSERT_EQ(machine.get_program_size(), static_cast<int32_t>(LINES - 1));
    const OrvaneVM::core::Program &program = machine.program();
    EXPECT_EQ(program[999].instruction, OrvaneVM::SKIP);
    EXPECT_EQ(program.back().line_number, static_cast<int32_t>(LINES - 1));
}

// One line of a hundred million bytes: a literal of that many digits, operands that far apart, and
// a rejected line that the error quotes whole.
struct LongLine {
    const char *head;
    char fill;
    const char *tail;
    const char *error_head;  // before the quoted line; nullptr: the line is accepted as `step`
    OrvaneVM::ExecutableStep step;
};

void PrintTo(const LongLine &line, std::ostream *out) {
    *out << line.head << "..." << line.tail;
}

class OneLineOfAHundredMegabytes : public ::testing::TestWithParam<LongLine> {};

TEST_P(OneLineOfAHundredMegabytes, Parses) {
    constexpr std::size_t SIZE = 100'000'000;
    const LongLine &c = GetParam();
    std::string source = c.head;
    source.append(SIZE - source.size() - std::string_view(c.tail).size(), c.fill);
    source += c.tail;

    Machine machine;
    const std::vector<std::string> errors = orvane_test::parse(machine, text(source));
    if (c.error_head == nullptr) {
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(machine.get_program_size(), 1);
        const OrvaneVM::ExecutableStep &step = machine.program()[0];
        EXPECT_EQ(step.instruction, c.step.instruction);
        EXPECT_EQ(step.operand_a, c.step.operand_a);
        EXPECT_EQ(step.operand_b, c.step.operand_b);
        EXPECT_EQ(step.operand_c, c.step.operand_c);
        return;
    }
    std::string quoted = source;
    for (char &character : quoted) {
        character =
            character >= 'a' && character <= 'z' ? static_cast<char>(character - 32) : character;
    }
    // Compared without printing: a failure would otherwise print a hundred megabytes.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0] == c.error_head + quoted + "}") << errors[0].substr(0, 80);
    EXPECT_EQ(machine.get_program_size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OneLineOfAHundredMegabytes,
    ::testing::Values(LongLine{"set ", '0', "42 /1", nullptr, {OrvaneVM::SET, 42, 1, 0, 1}},
                      LongLine{"add /1", ' ', "/2 /3", nullptr, {OrvaneVM::ADD, 1, 2, 3, 1}},
                      LongLine{"jmp ", '7', "x", "Error: Invalid arguments at line 1: {", {}}));

// ---- Bytes and characters

// Each byte value between "SK" and "IP", and after "SET 1 /1".
TEST_F(Parsing, EveryByteValue) {
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        SCOPED_TRACE(value);
        // The character the quoted line shows for the byte: upper-cased ASCII, or a replacement
        // character for a byte that is no UTF-8 sequence on its own.
        std::string shown(1, value >= 'a' && value <= 'z' ? static_cast<char>(value - 32) : byte);
        if (value >= 0x80) {
            shown = "\xEF\xBF\xBD";
        }

        const std::vector<std::string> in_mnemonic = parse(text(std::string("SK") + byte + "IP"));
        if (value == '\n') {
            EXPECT_EQ(in_mnemonic,
                      (std::vector<std::string>{"Error: Invalid instruction at line 1: {SK}",
                                                "Error: Invalid instruction at line 2: {IP}"}));
        } else if (value != 0) {
            EXPECT_EQ(in_mnemonic,
                      std::vector<std::string>{"Error: Invalid instruction at line 1: {SK" + shown +
                                               "IP}"});
        }

        const std::vector<std::string> after_line = parse(text(std::string("SET 1 /1") + byte));
        const int32_t size = machine.get_program_size();
        if (value == '\n') {
            EXPECT_TRUE(after_line.empty());
            EXPECT_EQ(size, 2);
        } else if (value <= ' ' || (value >= '0' && value <= '9')) {
            // Stripped as surrounding whitespace, or one more digit of the register number.
            EXPECT_TRUE(after_line.empty());
            EXPECT_EQ(size, 1);
        } else {
            EXPECT_EQ(after_line,
                      std::vector<std::string>{"Error: Invalid arguments at line 1: {SET 1 /1" +
                                               shown + "}"});
            EXPECT_EQ(size, 0);
        }
    }
}

// `~` in an expected line stands for one or more replacement characters (U+FFFD): how many a broken
// sequence gives is the decoder's business, that no raw byte gets through is the machine's.
bool matches(const std::u32string &actual, std::u32string_view expected) {
    std::size_t at = 0;
    for (const char32_t wanted : expected) {
        if (wanted != U'~') {
            if (at >= actual.size() || actual[at] != wanted) {
                return false;
            }
            ++at;
            continue;
        }
        const std::size_t first = at;
        while (at < actual.size() && actual[at] == U'\uFFFD') {
            ++at;
        }
        if (at == first) {
            return false;
        }
    }
    return at == actual.size();
}

TEST_F(Parsing, InvalidUtf8) {
    struct Case {
        const char *source;
        std::vector<std::u32string_view> errors;
        int32_t steps;
    };
    const std::vector<Case> cases = {
        // Overlong forms of the line feed, the space and the slash separate nothing and name
        // nothing.
        {"SKIP\xC0\x8ASKIP", {U"Error: Invalid instruction at line 1: {SKIP~SKIP}"}, 0},
        {"SET 1\xC0\xA0/1", {U"Error: Invalid arguments at line 1: {SET 1~/1}"}, 0},
        {"CLR \xC0\xAF"
         "1",
         {U"Error: Invalid arguments at line 1: {CLR ~1}"},
         0},
        // A surrogate, a code point beyond U+10FFFF, a lone continuation byte, a cut sequence.
        {"\xED\xA0\x80", {U"Error: Invalid instruction at line 1: {~}"}, 0},
        {"\xF4\x90\x80\x80 /1", {U"Error: Invalid instruction at line 1: {~ /1}"}, 0},
        {"ZERO /\x80", {U"Error: Invalid arguments at line 1: {ZERO /~}"}, 0},
        {"JMP \xE2\x82", {U"Error: Invalid arguments at line 1: {JMP ~}"}, 0},
        // Valid UTF-8 that only looks like digits: fullwidth one (U+FF11).
        {"ZERO /\xEF\xBC\x91", {U"Error: Invalid arguments at line 1: {ZERO /\uFF11}"}, 0},
        // A broken line among good ones costs only its own line.
        {"SET 1 /1\n\xFF\xFE\nSKIP", {U"Error: Invalid instruction at line 2: {~}"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<std::u32string> errors = parse_to_code_points(machine, text(c.source));
        ASSERT_EQ(errors.size(), c.errors.size());
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_TRUE(matches(errors[i], c.errors[i])) << utf8(errors[i]);
        }
        EXPECT_EQ(machine.get_program_size(), c.steps);
    }
}

TEST_F(Parsing, NulCharacters) {
    struct Case {
        std::u32string_view source;
        std::vector<std::u32string_view> errors;
        int32_t steps;
    };
    using namespace std::string_view_literals;
    const std::vector<Case> cases = {
        // Code point 0 is below 32: stripped at the ends of a line, part of a token inside it.
        {U"SKIP\0"sv, {}, 1},
        {U"\0\0SKIP"sv, {}, 1},
        {U"\0"sv, {}, 1},
        {U"SK\0IP"sv, {U"Error: Invalid instruction at line 1: {SK\0IP}"sv}, 0},
        {U"SET 1\0 /1"sv, {U"Error: Invalid arguments at line 1: {SET 1\0 /1}"sv}, 0},
        {U"CLR /1\0\nSKIP\n\0"sv, {}, 3},
    };
    for (const Case &c : cases) {
        const std::vector<std::u32string> errors = parse_to_code_points(machine, c.source);
        ASSERT_EQ(errors.size(), c.errors.size());
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_EQ(errors[i], c.errors[i]);
        }
        EXPECT_EQ(machine.get_program_size(), c.steps);
    }
}

// ---- Numbers

TEST_F(Parsing, ThousandDigitOperands) {
    const std::string zeros998(998, '0');
    struct Case {
        std::string source;
        int32_t operand_a, operand_b;
    };
    // 10^999 is a multiple of 2^32, so 10^999 + 5 keeps 5.
    const std::vector<Case> cases = {
        {"SET 1" + zeros998 + "5 /1", 5, 1},
        {"SET -1" + zeros998 + "5 /1", -5, 1},
        {"SET +" + std::string(997, '0') + "123 /1", 123, 1},
        {"JMP " + std::string(1000, '9'), -1, 0},
        {"CLR /" + std::string(999, '0') + "2", 2, 0},
        {"MOV /1" + zeros998 + "3 /-1" + zeros998 + "1", 3, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.substr(0, 8));
        EXPECT_TRUE(parse(text(c.source)).empty());
        ASSERT_EQ(machine.get_program_size(), 1);
        EXPECT_EQ(machine.program()[0].operand_a, c.operand_a);
        EXPECT_EQ(machine.program()[0].operand_b, c.operand_b);
    }
    const std::string broken = "SET " + std::string(999, '1') + "X /1";
    EXPECT_EQ(parse(text(broken)),
              std::vector<std::string>{"Error: Invalid arguments at line 1: {" + broken + "}"});
}

// ---- Running at the ends of the 32-bit range

struct RunCase {
    const char *source;
    std::vector<int32_t> registers;  // before the run
    const char *text;                // of the first run_step
    std::vector<int32_t> after;      // registers after that step
};

void PrintTo(const RunCase &run, std::ostream *out) {
    *out << run.source;
}

class Running : public ::testing::TestWithParam<RunCase> {};

TEST_P(Running, OneStep) {
    const RunCase &c = GetParam();
    Machine machine;
    ASSERT_TRUE(orvane_test::parse(machine, text(c.source)).empty());
    ASSERT_TRUE(
        set_registers(machine, static_cast<int32_t>(c.registers.size()), c.registers).empty());
    EXPECT_EQ(utf8(machine.run_step()), c.text);
    EXPECT_EQ(values(machine.get_registers()), c.after);
    EXPECT_EQ(machine.get_program_counter(), c.after[0]);
}

INSTANTIATE_TEST_SUITE_P(
    RegisterNumbersAndLiterals, Running,
    ::testing::Values(
        RunCase{"SET 2147483647 /1", {0, 5, 6, 9}, "", {1, INT32_HIGH, 6, 9}},
        RunCase{"SET -2147483648 /1", {0, 5, 6, 9}, "", {1, INT32_LOW, 6, 9}},
        RunCase{"SET 2147483648 /1", {0, 5, 6, 9}, "", {1, INT32_LOW, 6, 9}},
        RunCase{"SET -2147483649 /1", {0, 5, 6, 9}, "", {1, INT32_HIGH, 6, 9}},
        RunCase{"CLR /4294967299", {0, 5, 6, 9}, "", {1, 5, 6, 0}},
        RunCase{"CLR /2147483647",
                {0, 5, 6, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at "
                "/2147483647",
                {0, 5, 6, 9}},
        RunCase{"CLR /-2147483648",
                {0, 5, 6, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at "
                "/-2147483648",
                {0, 5, 6, 9}},
        RunCase{"CLR /2147483648",
                {0, 5, 6, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at "
                "/-2147483648",
                {0, 5, 6, 9}},
        RunCase{"ZERO /4294967295",
                {0, 5, 6, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at /-1",
                {0, 5, 6, 9}},
        RunCase{"SWP /1 /2147483647",
                {0, 5, 6, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at "
                "/2147483647",
                {0, 5, 6, 9}},
        RunCase{"DIV /1 /2 /-2147483648",
                {0, 5, 0, 9},
                "Execution failed at line: 1 with error: Pointing outside register memory at "
                "/-2147483648",
                {0, 5, 0, 9}},
        RunCase{"JMP 2147483647", {0}, "", {INT32_LOW}},
        RunCase{"JMP -2147483648", {0}, "", {INT32_LOW + 1}},
        RunCase{"JMPTO -2147483648", {0}, "", {INT32_LOW + 1}},
        RunCase{"\nJMP -2147483648", {1}, "", {INT32_LOW + 2}}));

INSTANTIATE_TEST_SUITE_P(
    DivisionAtTheEnds, Running,
    ::testing::Values(
        RunCase{"DIV /1 /2 /3", {0, INT32_LOW, -1, 0}, "", {1, INT32_LOW, -1, INT32_LOW}},
        RunCase{"DIV /1 /2 /3", {0, INT32_LOW, 1, 0}, "", {1, INT32_LOW, 1, INT32_LOW}},
        RunCase{"DIV /1 /2 /3", {0, INT32_HIGH, -1, 0}, "", {1, INT32_HIGH, -1, -INT32_HIGH}},
        RunCase{"DIV /1 /2 /3", {0, INT32_LOW, INT32_LOW, 0}, "", {1, INT32_LOW, INT32_LOW, 1}},
        RunCase{"DIV /1 /2 /3", {0, INT32_HIGH, INT32_LOW, 7}, "", {1, INT32_HIGH, INT32_LOW, 0}},
        RunCase{"DIV /1 /1 /1", {0, INT32_LOW}, "", {1, 1}}));

INSTANTIATE_TEST_SUITE_P(
    CounterAtTheEnds, Running,
    ::testing::Values(RunCase{"SKIP",
                              {INT32_HIGH},
                              "Program counter pointing outside program scope: 2147483647",
                              {INT32_HIGH}},
                      RunCase{"SKIP",
                              {INT32_LOW},
                              "Program counter pointing outside program scope: -2147483648",
                              {INT32_LOW}},
                      // Writing the largest value into the counter: run_step's advance wraps it.
                      RunCase{"SET 2147483647 /0", {0}, "", {INT32_LOW}},
                      RunCase{"MOV /1 /0", {0, INT32_HIGH}, "", {INT32_LOW, INT32_HIGH}},
                      RunCase{"ADD /0 /1 /0", {0, INT32_HIGH}, "", {INT32_LOW, INT32_HIGH}}));

// Counters that wrap at 32 bits inside a run: run_all must agree with repeated run_step.
TEST(Wrapping, LoopCountersPassTheEndsOfTheRange) {
    struct Case {
        const char *source;
        std::vector<int32_t> registers, after;
    };
    const std::vector<Case> cases = {
        // R1 counts up by R2 past 2147483647 until it equals R3.
        {"ADD /1 /2 /1\nEQL /1 /3\nJMPTO -1",
         {0, INT32_HIGH - 2, 1, INT32_LOW + 2},
         {3, INT32_LOW + 2, 1, INT32_LOW + 2}},
        // R1 counts down by R2 past -2147483648 until it equals R3.
        {"SUB /1 /2 /1\nEQL /1 /3\nJMPTO -1",
         {0, INT32_LOW + 2, 1, INT32_HIGH - 1},
         {3, INT32_HIGH - 1, 1, INT32_HIGH - 1}},
        // R1 doubles until it wraps to zero.
        {"ADD /1 /1 /1\nZERO /1\nJMPTO -1", {0, 3 << 20}, {3, 0}},
        // The counter itself runs off the top: from position 1, JMP 2147483646 reaches 2147483647.
        {"\nJMP 2147483646", {0}, {INT32_LOW}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Machine all;
        Machine stepped;
        const int32_t size = static_cast<int32_t>(c.registers.size());
        for (Machine *machine : {&all, &stepped}) {
            ASSERT_TRUE(orvane_test::parse(*machine, text(c.source)).empty());
            ASSERT_TRUE(set_registers(*machine, size, c.registers).empty());
        }
        EXPECT_EQ(utf8(all.run_all()), "");
        EXPECT_EQ(values(all.get_registers()), c.after);
        int steps = 0;
        while (stepped.run_step().empty() && ++steps < 1000) {
        }
        EXPECT_EQ(values(stepped.get_registers()), c.after);
    }
}

}  // namespace
