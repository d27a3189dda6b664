// Differential tests of the machine's fast paths.
//
// run_all runs its own loop rather than calling run_step; these tests run random programs both ways
// from the same start and demand the same registers, the same text and the same number of steps.
// Programs that never end are cut off at the same step count (run_all_limited). The parser reads
// code points in place; it is compared with a parse made of the text operations that the parser's
// rules are written in (upper case, split, strip and the token helpers).
#include "orvane_core_test/machine.hpp"
#include "orvane_core_test/reference_parse.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using orvane_test::Machine;
using orvane_test::parse;
using orvane_test::set_registers;
using orvane_test::utf8;
using orvane_test::values;
using OrvaneVM::ExecutableStep;
using OrvaneVM::Instruction;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Code points in hexadecimal, for texts whose UTF-8 form would hide what they hold.
std::string code_points(std::u32string_view value) {
    std::ostringstream out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The cast makes the stream print a number instead of a character. An empty text gives an
        // empty string.
        out << (i > 0 ? " " : "") << std::hex << static_cast<uint32_t>(value[i]);
    }
    return out.str();
}

// ---- Executor
// ----------------------------------------------------------------------------------------

struct RandomProgram {
    std::string source;
    int32_t register_count = 1;
    // Values for the registers from 0 up, so the first one is the starting counter. The list may
    // be shorter or longer than the register file.
    std::vector<int32_t> preloaded;
};

// Makes small programs together with their starting registers. All choices come from one generator
// in sequence, so adding, removing or moving a draw changes the programs made after it, and with
// them the counts that the test expects.
class ProgramMaker {
public:
    explicit ProgramMaker(uint32_t seed) : random(seed) {}

    RandomProgram make() {
        RandomProgram made;
        made.register_count = static_cast<int32_t>(1 + below(6));
        // One to ten lines, short enough for jumps to land inside often and for loops to form.
        const uint32_t length = 1 + below(10);
        for (uint32_t line = 0; line < length; ++line) {
            made.source += line_text(made.register_count, length);
            if (line + 1 < length) {
                made.source += '\n';
            }
        }
        // From no values up to one more than there are registers: with three registers the draw is
        // from 0 to 4. Missing values and one value too many are both covered.
        const uint32_t preloaded = below(static_cast<uint32_t>(made.register_count) + 2);
        for (uint32_t i = 0; i < preloaded; ++i) {
            // The first value goes to register 0 and so decides where the run starts. A plain
            // random value there would put most runs outside the program before their first step.
            made.preloaded.push_back(i == 0 ? counter(length) : value());
        }
        return made;
    }

private:
    std::mt19937 random;

    // The bound must not be zero, as the remainder would be undefined. The remainder is used
    // directly because the standard distributions may give different numbers with different
    // standard libraries.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(random() % bound); }

    // Mostly existing registers, register 0 often, sometimes one just past the end or far out.
    int32_t register_operand(int32_t count) {
        // Eight of twelve draws take an existing register and one more takes register 0. The other
        // three point outside: at count, which is one past the end, at -1, or at an end of the
        // 32-bit range, where careless bounds arithmetic would wrap.
        switch (below(12)) {
            case 0:
                return 0;
            case 1:
                return count;
            case 2:
                return -1;
            case 3:
                return below(2) ? kMin : kMax;
            default:
                return static_cast<int32_t>(below(static_cast<uint32_t>(count)));
        }
    }

    int32_t value() {
        static constexpr std::array<int32_t, 10> extremes = {0,    1,    -1,       2,        -2,
                                                             kMin, kMax, kMin + 1, kMax - 1, 65536};
        // One in three values is any 32-bit number. The others sit where arithmetic overflows:
        // kMax + 1, kMin / -1, or 65536 * 65536, which is 2^32 and has nothing but zeros in its
        // low 32 bits.
        return below(3) == 0 ? static_cast<int32_t>(random())
                             : extremes[below(static_cast<uint32_t>(extremes.size()))];
    }

    // A starting counter: mostly inside the program, sometimes at its end or outside.
    int32_t counter(uint32_t length) {
        // Seven in ten starts are inside the program. A start at length or at -1 lies just
        // outside, where a run must end without a step.
        switch (below(10)) {
            case 0:
                return static_cast<int32_t>(length);
            case 1:
                return -1;
            case 2:
                return value();
            default:
                return static_cast<int32_t>(below(length));
        }
    }

    // Jump literals: mostly near targets inside the program, sometimes extremes.
    int32_t jump(uint32_t length) {
        if (below(5) == 0) {
            return value();
        }
        // Gives -2 up to length. As a JMPTO target in a program of four steps, -1 leads to the
        // first step, -2 leaves the counter at -1, outside the program, and 4 leaves it at 5, past
        // the end.
        return static_cast<int32_t>(below(length + 3)) - 2;
    }

    // The leading space lets the callers join a mnemonic and its operands without separators of
    // their own.
    std::string reg(int32_t count) { return " /" + std::to_string(register_operand(count)); }

    std::string line_text(int32_t count, uint32_t length) {
        switch (below(17)) {
            case 0:
                return "";
            case 1:
                // Two of three literals come from jump, so that a SET into register 0 often lands
                // near the program and the run goes on from there.
                return "SET " + std::to_string(below(3) ? jump(length) : value()) + reg(count);
            case 2:
                return "CLR" + reg(count);
            case 3:
                return "MOV" + reg(count) + reg(count);
            case 4:
                return "SWP" + reg(count) + reg(count);
            case 5:
                return "ADD" + reg(count) + reg(count) + reg(count);
            case 6:
                return "SUB" + reg(count) + reg(count) + reg(count);
            case 7:
                return "MUL" + reg(count) + reg(count) + reg(count);
            case 8:
            case 16:
                // DIV has two of the seventeen draws. Unlike the other arithmetic it can fail on
                // its values, not just on its operands.
                return "DIV" + reg(count) + reg(count) + reg(count);
            case 9:
                return "SKIP";
            case 10:
                return "JMP " + std::to_string(jump(length));
            case 11:
                return "JMPTO " + std::to_string(jump(length));
            case 12:
                return "EQL" + reg(count) + reg(count);
            case 13:
                return "BIGR" + reg(count) + reg(count);
            case 14:
                return "SMLR" + reg(count) + reg(count);
            default:
                return "ZERO" + reg(count);
        }
    }
};

// Builds a new machine for each run, since a run changes the registers that the next one has to
// start from. It uses EXPECT because ASSERT cannot stand in a function that returns a value.
std::unique_ptr<Machine> prepared(const RandomProgram &program) {
    auto vm = std::make_unique<Machine>();
    EXPECT_EQ(set_registers(*vm, program.register_count, program.preloaded), "");
    EXPECT_EQ(parse(*vm, orvane_test::text(program.source)).size(), 0u);
    return vm;
}

// The outcome of one run in a form that both ways of running can fill and expect_same can compare.
struct RunResult {
    std::string text;
    std::vector<int32_t> registers;
    uint64_t steps = 0;
};

// What run_all does, step by step through run_step: stop when the counter leaves the program, when
// a step fails, or after `limit` steps.
RunResult run_by_steps(Machine &vm, uint64_t limit) {
    RunResult result;
    // The limit is tested before the counter, so a limit of zero takes no step at all.
    while (result.steps < limit) {
        const int32_t counter = vm.get_program_counter();
        if (counter < 0 || counter >= vm.get_program_size()) {
            break;
        }
        const OrvaneVM::core::MessageText text = vm.run_step();
        // Counted before the text is looked at, because run_all_limited also counts the step that
        // fails.
        ++result.steps;
        if (!text.empty()) {
            result.text = utf8(text);
            break;
        }
    }
    // Register 0 is among these values, so comparing the registers also compares where the two
    // runs stopped.
    result.registers = values(vm.get_registers());
    return result;
}

RunResult run_limited(Machine &vm, uint64_t limit) {
    RunResult result;
    // The count is written straight into the result through the second argument.
    result.text = utf8(vm.run_all_limited(limit, result.steps));
    result.registers = values(vm.get_registers());
    return result;
}

// Uses EXPECT for all three parts, so that one failure shows the text, the registers and the step
// count together.
void expect_same(const RunResult &fast, const RunResult &reference) {
    EXPECT_EQ(fast.text, reference.text);
    EXPECT_EQ(fast.registers, reference.registers);
    EXPECT_EQ(fast.steps, reference.steps);
}

std::string describe(const RandomProgram &program) {
    std::ostringstream out;
    out << "registers " << program.register_count << ", preloaded";
    for (const int32_t value : program.preloaded) {
        out << ' ' << value;
    }
    out << "\n" << program.source;
    return out.str();
}

TEST(RunAllDifferential, RandomProgramsMatchRepeatedRunStep) {
    constexpr uint64_t limit = 400;
    ProgramMaker maker(20240611);
    int ended = 0;
    int failed = 0;
    int cut_off = 0;
    for (int round = 0; round < 6000; ++round) {
        const RandomProgram program = maker.make();
        // Puts the register setup and the source into the message of a failing round, which is
        // enough to repeat it as a hand-picked case.
        SCOPED_TRACE(describe(program));

        auto reference_vm = prepared(program);
        const RunResult reference = run_by_steps(*reference_vm, limit);
        auto fast_vm = prepared(program);
        const RunResult fast = run_limited(*fast_vm, limit);
        expect_same(fast, reference);

        if (reference.steps < limit) {
            // The run ended by itself: run_all, which has no limit, must end the same way.
            auto unlimited_vm = prepared(program);
            // A machine without a limit is run only for programs that the reference has shown to
            // end, as run_all would never return from an endless one.
            RunResult unlimited;
            unlimited.text = utf8(unlimited_vm->run_all());
            unlimited.registers = values(unlimited_vm->get_registers());
            EXPECT_EQ(unlimited.text, reference.text);
            EXPECT_EQ(unlimited.registers, reference.registers);
            (reference.text.empty() ? ended : failed) += 1;
        } else {
            // Cut off: both continue from where they stopped and still agree.
            const RunResult reference_more = run_by_steps(*reference_vm, 37);
            // The count starts afresh with each call, so both results hold the steps of this
            // second stretch alone. A run that ended on exactly step 400 also comes here, and both
            // ways must then treat the finished or failed program alike.
            const RunResult fast_more = run_limited(*fast_vm, 37);
            expect_same(fast_more, reference_more);
            ++cut_off;
        }
        // Stops at the first round that differs, which would otherwise be buried under the reports
        // of later ones.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    // The generator must reach all three ends of a run, or the comparison proves little.
    EXPECT_GT(ended, 300) << ended << " ended, " << failed << " failed, " << cut_off << " cut off";
    // These minimums depend on the seed and on the weights in ProgramMaker. After a change there,
    // a failure here means that the programs have become too uniform, not that the engine is
    // wrong.
    EXPECT_GT(failed, 300) << ended << " ended, " << failed << " failed, " << cut_off << " cut off";
    EXPECT_GT(cut_off, 150) << ended << " ended, " << failed << " failed, " << cut_off
                            << " cut off";
}

// Hand-picked cases at the edges of the counter handling, each run both ways.
TEST(RunAllDifferential, CounterEdgeCasesMatchRepeatedRunStep) {
    // The counter is raised after each step that succeeds, also after one that wrote it. JMPTO
    // 2147483647 therefore wraps to -2147483648 and ends the run, while SET -1 /0 gives 0 and
    // starts the program again.
    const std::vector<RandomProgram> cases = {
        {"JMPTO 2147483647", 1, {0}},                 // counter wraps to the minimum
        {"SKIP\nJMP 2147483647\nSKIP", 1, {0}},       // relative jump wraps
        {"SET 5 /0\nSKIP", 1, {0}},                   // write into the counter past the end
        {"SET -1 /0\nSKIP", 2, {0}},                  // -1 + 1 restarts at 0, for ever
        {"MOV /0 /1\nMOV /0 /2\nMOV /1 /0", 3, {0}},  // reads of the counter, then a write
        {"SWP /0 /1\nSKIP\nSKIP", 2, {0, 1}},         // exchange with the counter
        {"SWP /1 /0\nSKIP\nSKIP", 2, {0, 1}},
        {"SWP /0 /0\nSKIP", 1, {0}},
        {"ADD /0 /1 /0\nSKIP\nSKIP\nSKIP", 2, {0, 2}},  // arithmetic into the counter
        {"SUB /0 /0 /0\nSKIP", 1, {0}},
        {"MUL /0 /1 /0\nSKIP\nSKIP\nSKIP", 2, {1, 3}},
        {"SKIP\nDIV /0 /1 /0\nSKIP", 2, {1, -1}},  // -1 / -1 written into the counter
        {"DIV /1 /2 /3", 4, {0, 7, 0}},            // divide by zero
        {"DIV /1 /2 /9", 4, {0, 7, 0}},            // operand test before the zero test
        {"SET -2147483648 /1\nSET -1 /2\nDIV /1 /2 /3", 4, {0}},
        {"EQL /0 /1\nSKIP\nSKIP", 2, {0, 0}},  // tests that read the counter
        {"BIGR /1 /0\nSKIP\nSKIP", 2, {1, 0}},
        {"SMLR /0 /1\nSKIP\nSKIP", 2, {1, 0}},
        {"ZERO /0\nSKIP\nSKIP", 1, {0}},
        {"CLR /0\nSKIP\nSKIP", 1, {1}},
        {"ADD /7 /8 /9", 4, {0}},
        {"SET 3 /-1", 2, {0}},
        {"SET 3 /-2147483648", 2, {0}},
        {"ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1", 5, {0, 6, 3, 0, 1}},
        {"ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1", 4, {0, 6, 3, 0}},
        {"\n\nSKIP\n", 1, {kMax}},
        {"SKIP", 1, {kMin}},
        {"", 3, {0}},
    };
    for (const RandomProgram &program : cases) {
        SCOPED_TRACE(describe(program));
        // Small limits stop in the middle of a case, and 50 lets the ones that end reach their
        // end. For the multiplication with four registers, a limit of 3 stops just before the
        // failing fourth step, and 50 reaches it.
        for (const uint64_t limit :
             {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{50}}) {
            SCOPED_TRACE("limit " + std::to_string(limit));
            auto reference_vm = prepared(program);
            auto fast_vm = prepared(program);
            // The two runs have separate machines, so it does not matter which argument is
            // evaluated first.
            expect_same(run_limited(*fast_vm, limit), run_by_steps(*reference_vm, limit));
        }
    }
}

// set_registers refills a register file of the same size where it lies; the outcome must be that
// of a fresh file: the preloaded values, then zeros, whatever the old file held.
TEST(SetRegistersDifferential, RefillMatchesAFreshFile) {
    const std::vector<std::vector<int32_t>> lists = {
        {}, {5}, {kMin, kMax}, {1, 2, 3, 4}, {-1, -2, -3, -4, -5, -6, -7}};
    // Together with the lists, these sizes give lists that are shorter than the register file,
    // equal to it and longer. Size 4 with {5} must give {5, 0, 0, 0}.
    for (const int32_t size : {1, 3, 4, 7}) {
        for (const std::vector<int32_t> &list : lists) {
            SCOPED_TRACE("size " + std::to_string(size) + ", " + std::to_string(list.size()) +
                         " values");
            Machine fresh;
            ASSERT_EQ(set_registers(fresh, size, list), "");

            Machine used;
            // Eight nines fill even the largest file here, so no register is zero beforehand. A
            // refill that forgot the tail would leave {5, 9, 9, 9} where {5, 0, 0, 0} is due.
            ASSERT_EQ(set_registers(used, size, {9, 9, 9, 9, 9, 9, 9, 9}), "");
            parse(used, U"SET -5 /0\nSKIP");
            used.run_all();
            ASSERT_EQ(set_registers(used, size, list), "");
            EXPECT_EQ(values(used.get_registers()), values(fresh.get_registers()));
        }
    }
}

// ---- Parser
// ------------------------------------------------------------------------------------------

class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : random(seed) {}

    std::u32string make() {
        std::u32string text;
        // May be zero, which gives the empty text.
        const uint32_t lines = below(8);
        for (uint32_t line = 0; line < lines; ++line) {
            text += line_text();
            // Lines are always separated, but the last one gets a newline in only one of four
            // texts, so both kinds of ending occur.
            if (line + 1 < lines || below(4) == 0) {
                text += U'\n';
            }
        }
        return text;
    }

private:
    std::mt19937 random;

    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(random() % bound); }

    // The array's length is a template parameter, so the bound of the draw follows each list.
    // Repeating an entry in a list makes it more likely.
    template <std::size_t N>
    const char32_t *pick(const std::array<const char32_t *, N> &choices) {
        return choices[below(static_cast<uint32_t>(N))];
    }

    // A mnemonic in random case, sometimes with letters whose upper case is ASCII (dotless i,
    // long s), sometimes damaged.
    std::u32string mnemonic() {
        static constexpr std::array<const char32_t *, 15> names = {
            U"SET",  U"CLR", U"MOV",   U"SWP", U"ADD",  U"SUB",  U"MUL", U"DIV",
            U"SKIP", U"JMP", U"JMPTO", U"EQL", U"BIGR", U"SMLR", U"ZERO"};
        std::u32string word = pick(names);
        for (char32_t &character : word) {
            if (below(2) == 0) {
                character = character - U'A' + U'a';
            }
            if (character == U's' && below(4) == 0) {
                character = U'\u017F';  // long s
            } else if (character == U'i' && below(4) == 0) {
                character = U'\u0131';  // dotless i
            }
        }
        switch (below(14)) {
            case 0:
                word += pick(std::array<const char32_t *, 4>{U"X", U"\u00E9", U"\t", U"0"});
                break;
            case 1:
                // Drops the last letter, which turns JMPTO into JMPT. The shortest name has three
                // letters, so the word cannot become empty here.
                word = word.substr(0, word.size() - 1);
                break;
            case 2:
                word = pick(std::array<const char32_t *, 8>{U"HALT", U"", U";", U"\u00DF", U"NOP",
                                                            U"\u0130", U"\uFB00", U"JMPT\u00D3"});
                break;
            default:
                break;
        }
        return word;
    }

    std::u32string integer() {
        // Surrounds the limits of 32 bits: 2147483647 fits and 2147483648 does not, while
        // 4294967297 is 2^32 + 1 and would pass as 1 if the high bits were lost. Signs without
        // digits, doubled signs and a full-width digit test what counts as a number.
        static constexpr std::array<const char32_t *, 24> plain = {
            U"0",           U"1",           U"-1",         U"+3",
            U"007",         U"-0",          U"2147483647", U"2147483648",
            U"-2147483648", U"-2147483649", U"4294967295", U"4294967296",
            U"4294967297",  U"+",           U"-",          U"",
            U"3.0",         U"0x10",        U"1e3",        U"--1",
            U"+-1",         U"1-",          U"\uFF11",     U"99999999999999999999999999999999999"};
        if (below(6) == 0) {
            std::u32string digits;
            // Up to thirty digits, leading zeros included. This goes well past 64 bits, so the
            // parser has to detect overflow while it reads and not afterwards.
            const uint32_t count = 1 + below(30);
            for (uint32_t i = 0; i < count; ++i) {
                digits += static_cast<char32_t>(U'0' + below(10));
            }
            return (below(3) == 0 ? U"-" : U"") + digits;
        }
        return pick(plain);
    }

    std::u32string operand() {
        switch (below(8)) {
            case 0:
                return integer();
            case 1:
                return U"//" + integer();
            case 2:
                return pick(std::array<const char32_t *, 6>{U"/", U"/x", U"r1", U"/1\t",
                                                            U"\u00A0/1", U"/1\r/2"});
            default:
                // integer may return an empty text, which leaves a slash with no number after it.
                return U"/" + integer();
        }
    }

    std::u32string gap() {
        return pick(std::array<const char32_t *, 6>{U" ", U" ", U" ", U"   ", U"\t", U" \u3000 "});
    }

    std::u32string edge() {
        return pick(std::array<const char32_t *, 8>{U"", U"", U"", U" ", U"\t \t", U"\r",
                                                    U"\u0001\u001F", U"\u00A0"});
    }

    std::u32string line_text() {
        if (below(10) == 0) {
            return edge();
        }
        std::u32string line = edge() + mnemonic();
        // From none to four operands. No instruction takes more than three, so lines with too few
        // and with too many operands both turn up.
        const uint32_t operands = below(5);
        for (uint32_t i = 0; i < operands; ++i) {
            line += gap() + operand();
        }
        if (below(8) == 0) {
            line += pick(std::array<const char32_t *, 5>{U" ; note", U"\u00E9t\u00E9", U" \u00FF",
                                                         U"\U0001F600", U" \uFFFD"});
        }
        line += edge();
        // The NUL is written into the finished line because the lists above hold pointers to
        // terminated strings, which would end at it. The test for an empty line also keeps below
        // from dividing by zero.
        if (below(25) == 0 && !line.empty()) {
            line[below(static_cast<uint32_t>(line.size()))] = U'\0';  // a NUL anywhere
        }
        return line;
    }
};

// Turns steps into plain arrays that can be compared and printed. It is a template so that it
// takes both the machine's own program and the reference's vector.
template <typename Steps>
std::vector<std::array<int32_t, 5>> fields(const Steps &steps) {
    std::vector<std::array<int32_t, 5>> result;
    for (const ExecutableStep &step : steps) {
        result.push_back({static_cast<int32_t>(step.instruction), step.operand_a, step.operand_b,
                          step.operand_c, step.line_number});
    }
    return result;
}

void expect_same_parse(const std::u32string &source) {
    Machine fast;
    orvane_test::CodePointLineList list;
    const orvane_test::TestCaseMapping case_mapping;
    fast.parse_source_code(source, list, case_mapping);
    const std::vector<std::u32string> &errors = list.lines;
    std::vector<ExecutableStep> reference_steps;
    const std::vector<std::u32string> reference_errors =
        orvane_test::reference_parse(source, reference_steps);

    // The line number is one of the fields, so a step that is right but credited to the wrong
    // source line fails as well.
    EXPECT_EQ(fields(fast.program()), fields(reference_steps));
    // Must be an ASSERT: the loop indexes both lists by the length of the first.
    ASSERT_EQ(errors.size(), reference_errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // Compares with == inside EXPECT_TRUE so that the message can show code points, in which
        // lookalike letters and invisible characters can be told apart.
        EXPECT_TRUE(errors[i] == reference_errors[i])
            << "fast:      " << code_points(errors[i])
            << "\nreference: " << code_points(reference_errors[i]);
    }
}

TEST(ParserDifferential, RandomTextsMatchTheTextOperations) {
    TextMaker maker(7031);
    int64_t errors_seen = 0;
    int64_t steps_seen = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::u32string text = maker.make();
        const std::u32string &source = text;
        SCOPED_TRACE("source code points: " + code_points(source));
        expect_same_parse(source);
        if (::testing::Test::HasFailure()) {
            return;
        }
        Machine vm;
        // Parses the text once more just to count. The totals at the end show that the texts
        // produced both accepted steps and errors in number.
        errors_seen += static_cast<int64_t>(parse(vm, source).size());
        steps_seen += vm.get_program_size();
    }
    EXPECT_GT(errors_seen, 1000);
    EXPECT_GT(steps_seen, 1000);
}

// Letters outside ASCII that upper-case to ASCII ones make mnemonics; the quoted line shows the
// case mapping's upper case of every other letter.
TEST(ParserDifferential, NonAsciiCaseMappingMatches) {
    const std::vector<std::u32string> cases = {
        U"\u017Fet 1 /1",
        U"\u017Fkip",
        U"\u017Fk\u0131p",
        U"\u017Fwp /1 /2",
        U"\u017Fub /1 /2 /3",
        U"\u017Fmlr /1 /2",
        U"\u00E9t\u00E9 /1",
        U"set 1 /1 \u00E9",
        U"\u0131",
        U"\u00DF /1",
        U"\u0149 1",
        U"SET\u00A01 /1",
        U"set 1 /1\u3000",
        U"\u01C5 \u01C6 \u01C4",
        U"\uFB00",
        U"skip\r\n\u017Fkip\r",
        U"\U00010428 /1",
        U"jmp \u0661",
        U"\t\u0085skip",
        U"skip\u2028",
    };
    for (const std::u32string &text : cases) {
        SCOPED_TRACE("source code points: " + code_points(text));
        expect_same_parse(text);
    }
}

}  // namespace
