// The step executor: run_executable_step, run_step and run_all.
#include "orvane_core_test/machine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvane_test;
using OrvaneVM::ExecutableStep;
using OrvaneVM::core::Machine;

// A machine with a program that assembled without errors and registers set.
void load(Machine &vm, const std::string &source, const Registers &registers) {
    // A failed ASSERT returns from load only, so the calling test still goes on with the machine
    // as it then is.
    ASSERT_EQ(parse(vm, text(source)), Lines{}) << source;
    // The length of the list is the number of registers, and its first value is the position where
    // the run starts.
    ASSERT_EQ(set_registers(vm, static_cast<int32_t>(registers.size()), registers), "");
}

std::string failure(int line, const std::string &message) {
    return "Execution failed at line: " + std::to_string(line) + " with error: " + message;
}

// The register number keeps its sign: -1 ends the text with /-1.
std::string outside(int64_t r) {
    return "Pointing outside register memory at /" + std::to_string(r);
}

// The number names the register that holds the divisor, not a value: DIV /1 /2 /3 with 0 in
// register 2 reports 2.
std::string divide_by_zero(int64_t b) {
    return "Dividing by zero! Check register: " + std::to_string(b);
}

// What run_step gives when the counter is below 0 or not below the program size. There is no step
// to take a line from, so this text has no line frame.
std::string out_of_scope(int64_t counter) {
    return "Program counter pointing outside program scope: " + std::to_string(counter);
}

// ---- The worked example

const char *const kMultiply =
    "ZERO /2\n"
    "JMPTO 2\n"
    "JMPTO 99\n"
    "ADD /3 /1 /3\n"
    "SUB /2 /4 /2\n"
    "JMPTO -1";

// The program adds register 1 to register 3 once for each count in register 2, which register 4
// lowers by 1. While register 2 is not 0, ZERO goes on to JMPTO 2, and the advance after the jump
// makes that position 3, the ADD. JMPTO -1 likewise lands on 0. Once register 2 is 0, ZERO skips
// to position 2, where JMPTO 99 leaves 100. With 6 and 3 that takes three rounds of five steps and
// two more, and leaves 18.
TEST(WorkedExample, CallByCall) {
    // Each entry is the text one call returns and the registers after it. Register 0 already
    // includes the advance, so it is the position of the next step.
    const std::vector<std::pair<std::string, Registers>> calls = {
        {"", {1, 6, 3, 0, 1}},
        {"", {3, 6, 3, 0, 1}},
        {"", {4, 6, 3, 6, 1}},
        {"", {5, 6, 2, 6, 1}},
        {"", {0, 6, 2, 6, 1}},
        {"", {1, 6, 2, 6, 1}},
        {"", {3, 6, 2, 6, 1}},
        {"", {4, 6, 2, 12, 1}},
        {"", {5, 6, 1, 12, 1}},
        {"", {0, 6, 1, 12, 1}},
        {"", {1, 6, 1, 12, 1}},
        {"", {3, 6, 1, 12, 1}},
        {"", {4, 6, 1, 18, 1}},
        {"", {5, 6, 0, 18, 1}},
        {"", {0, 6, 0, 18, 1}},
        {"", {2, 6, 0, 18, 1}},
        {"", {100, 6, 0, 18, 1}},
        {out_of_scope(100), {100, 6, 0, 18, 1}},
        {out_of_scope(100), {100, 6, 0, 18, 1}},  // an ended run stays ended
    };
    Machine vm;
    load(vm, kMultiply, {0, 6, 3, 0, 1});
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(utf8(vm.run_step()), calls[i].first) << "call " << i + 1;
        EXPECT_EQ(values(vm.get_registers()), calls[i].second) << "call " << i + 1;
        // The program counter is register 0 itself, so both ways of reading it have to agree after
        // each call.
        EXPECT_EQ(vm.get_program_counter(), calls[i].second[0]) << "call " << i + 1;
    }
}

TEST(WorkedExample, RunAllAndRunAgain) {
    Machine vm;
    load(vm, kMultiply, {0, 6, 3, 0, 1});
    // Leaving the program is a normal end for run_all: it returns the empty text at counter 100,
    // where run_step returns the out of scope text.
    EXPECT_EQ(utf8(vm.run_all()), "");
    EXPECT_EQ(values(vm.get_registers()), (Registers{100, 6, 0, 18, 1}));
    EXPECT_EQ(utf8(vm.run_all()), "");  // ended: nothing more runs
    EXPECT_EQ(values(vm.get_registers()), (Registers{100, 6, 0, 18, 1}));

    // New registers put the counter back; the program is still there.
    ASSERT_EQ(set_registers(vm, 5, {0, 7, 4, 0, 1}), "");
    // Register 3 starts from 0 again, so four rounds of adding 7 give 28.
    EXPECT_EQ(utf8(vm.run_all()), "");
    EXPECT_EQ(values(vm.get_registers()), (Registers{100, 7, 0, 28, 1}));
}

TEST(WorkedExample, FourRegistersFail) {
    const std::string expected = failure(5, outside(4));
    {
        Machine vm;
        load(vm, kMultiply, {0, 6, 3, 0});
        for (int call = 1; call <= 3; ++call) {
            EXPECT_EQ(utf8(vm.run_step()), "") << "call " << call;
        }
        // The failed step leaves the counter at 4, so the next call meets the same step and gives
        // the same text.
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(utf8(vm.run_step()), expected);
            EXPECT_EQ(values(vm.get_registers()), (Registers{4, 6, 3, 6}));
        }
    }
    {
        Machine vm;
        load(vm, kMultiply, {0, 6, 3, 0});
        // run_all stops at the failing step too and keeps the effects of the steps before it.
        EXPECT_EQ(utf8(vm.run_all()), expected);
        EXPECT_EQ(values(vm.get_registers()), (Registers{4, 6, 3, 6}));
        EXPECT_EQ(utf8(vm.run_all()), expected);
        EXPECT_EQ(values(vm.get_registers()), (Registers{4, 6, 3, 6}));
    }
}

// ---- One step at a time

struct StepCase {
    const char *name;
    std::string
        source;  // the step under test is the last line; empty lines before it set its position
    // The length of the list is also the number of registers, which decides the operands that are
    // outside: with {0, 1}, register 2 is the first one missing.
    Registers before;  // register 0 is the position of that step
    std::string result;
    Registers after;  // for a failing step: the same as before
};

// In the expected counters, a step does its work first and the counter then advances by 1, also
// when the step wrote register 0. SET 5 /0 and JMPTO 5 therefore both leave 6. JMP adds its
// operand before the advance: JMP 4 at position 1 gives 6, and JMP -1 stays where it is. SKIP and
// a test that holds move on by 2, a test that fails by 1. BIGR holds when the second register is
// bigger than the first, SMLR when it is smaller.
const std::vector<StepCase> &step_cases() {
    // Results wrap to 32 bits: 46341 times 46341 is 2147488281, which less 4294967296 is
    // -2147479015. The counter wraps in the same way when it advances from the maximum. Register
    // numbers wrap as well, while the source is parsed, so /4294967297 is register 1. Operands are
    // checked before the divisor: DIV /1 /2 /9 reports register 9 although register 2 holds 0.
    static const std::vector<StepCase> cases = {
        // Plain effects
        {"BLANK", "", {0, 5}, "", {1, 5}},
        {"SET", "SET -9 /3", {0, 0, 0, 0}, "", {1, 0, 0, -9}},
        {"SET literal is never tested", "SET 99 /1", {0, 0}, "", {1, 99}},
        {"SET extreme literal", "SET -2147483648 /1", {0, 0}, "", {1, INT32_MIN}},
        {"CLR", "CLR /2", {0, 4, 5}, "", {1, 4, 0}},
        {"MOV copies a into b", "MOV /1 /2", {0, 4, 5}, "", {1, 4, 4}},
        {"SWP", "SWP /1 /2", {0, 4, 5}, "", {1, 5, 4}},
        {"SWP with itself", "SWP /1 /1", {0, 4, 5}, "", {1, 4, 5}},
        {"ADD", "ADD /1 /2 /3", {0, 4, -9, 0}, "", {1, 4, -9, -5}},
        {"SUB", "SUB /1 /2 /3", {0, 4, 9, 0}, "", {1, 4, 9, -5}},
        {"MUL", "MUL /1 /2 /3", {0, -4, 9, 0}, "", {1, -4, 9, -36}},
        {"ADD into an operand", "ADD /1 /1 /1", {0, 21}, "", {1, 42}},
        // Wrap-around
        {"ADD wraps", "ADD /1 /2 /3", {0, INT32_MAX, 1, 0}, "", {1, INT32_MAX, 1, INT32_MIN}},
        {"ADD wraps below", "ADD /1 /1 /2", {0, INT32_MIN, 0}, "", {1, INT32_MIN, 0}},
        {"SUB wraps", "SUB /1 /2 /3", {0, INT32_MIN, 1, 0}, "", {1, INT32_MIN, 1, INT32_MAX}},
        {"SUB wraps above",
         "SUB /1 /2 /3",
         {0, INT32_MAX, -1, 0},
         "",
         {1, INT32_MAX, -1, INT32_MIN}},
        {"MUL wraps to zero", "MUL /1 /2 /3", {0, 65536, 65536, 7}, "", {1, 65536, 65536, 0}},
        {"MUL keeps the low bits", "MUL /1 /1 /2", {0, 46341, 0}, "", {1, 46341, -2147479015}},
        {"MUL -1 by the minimum",
         "MUL /1 /2 /3",
         {0, -1, INT32_MIN, 0},
         "",
         {1, -1, INT32_MIN, INT32_MIN}},
        // Division
        {"DIV", "DIV /1 /2 /3", {0, 7, 2, 0}, "", {1, 7, 2, 3}},
        {"DIV truncates toward zero", "DIV /1 /2 /3", {0, -7, 2, 0}, "", {1, -7, 2, -3}},
        {"DIV by a negative", "DIV /1 /2 /3", {0, 7, -2, 0}, "", {1, 7, -2, -3}},
        {"DIV both negative", "DIV /1 /2 /3", {0, -7, -2, 0}, "", {1, -7, -2, 3}},
        {"DIV minimum by -1 wraps",
         "DIV /1 /2 /3",
         {0, INT32_MIN, -1, 0},
         "",
         {1, INT32_MIN, -1, INT32_MIN}},
        {"DIV minimum by 1",
         "DIV /1 /2 /3",
         {0, INT32_MIN, 1, 0},
         "",
         {1, INT32_MIN, 1, INT32_MIN}},
        {"DIV maximum by -1",
         "DIV /1 /2 /3",
         {0, INT32_MAX, -1, 0},
         "",
         {1, INT32_MAX, -1, -INT32_MAX}},
        {"DIV by zero", "DIV /1 /2 /3", {0, 7, 0, 5}, failure(1, divide_by_zero(2)), {0, 7, 0, 5}},
        {"DIV by zero into the counter",
         "DIV /1 /2 /0",
         {0, 7, 0},
         failure(1, divide_by_zero(2)),
         {0, 7, 0}},
        {"DIV by the counter at 0",
         "DIV /1 /0 /2",
         {0, 7, 3},
         failure(1, divide_by_zero(0)),
         {0, 7, 3}},
        {"DIV tests operands first",
         "DIV /1 /2 /9",
         {0, 7, 0, 5},
         failure(1, outside(9)),
         {0, 7, 0, 5}},
        // Register 0
        {"SET into the counter", "SET 5 /0", {0}, "", {6}},
        {"SET into the counter elsewhere", "\n\nSET 5 /0", {2}, "", {6}},
        {"CLR the counter", "\n\n\nCLR /0", {3}, "", {1}},
        {"MOV from the counter", "\n\n\n\nMOV /0 /3", {4, 0, 0, 0}, "", {5, 0, 0, 4}},
        {"MOV into the counter", "\nMOV /3 /0", {1, 0, 0, 4}, "", {5, 0, 0, 4}},
        {"SWP with the counter", "\nSWP /0 /1", {1, 7}, "", {8, 1}},
        {"ADD reads the counter", "\n\nADD /0 /0 /1", {2, 0}, "", {3, 4}},
        {"ADD into the counter", "ADD /1 /2 /0", {0, 3, 4}, "", {8, 3, 4}},
        {"SUB into the counter", "\n\nSUB /0 /1 /0", {2, 2}, "", {1, 2}},
        {"MUL into the counter", "\nMUL /0 /1 /0", {1, 10}, "", {11, 10}},
        {"DIV into the counter", "\nDIV /1 /2 /0", {1, 9, 2}, "", {5, 9, 2}},
        {"write -1 restarts", "\n\nSET -1 /0", {2}, "", {0}},
        {"write maximum wraps on advance", "SET 2147483647 /0", {0}, "", {INT32_MIN}},
        // Moving the counter
        {"SKIP", "\nSKIP", {1}, "", {3}},
        {"JMP 0", "\nJMP 0", {1}, "", {2}},
        {"JMP -1 repeats the step", "\nJMP -1", {1}, "", {1}},
        {"JMP forward", "\nJMP 4", {1}, "", {6}},
        {"JMP backward", "\n\n\nJMP -3", {3}, "", {1}},
        {"JMP wraps", "\nJMP 2147483647", {1}, "", {INT32_MIN + 1}},
        {"JMP wraps on advance", "JMP 2147483647", {0}, "", {INT32_MIN}},
        {"JMP to the minimum", "JMP -2147483648", {0}, "", {INT32_MIN + 1}},
        {"JMP minimum from above 0", "\n\nJMP -2147483648", {2}, "", {INT32_MIN + 3}},
        {"JMPTO", "JMPTO 5", {0}, "", {6}},
        {"JMPTO -1", "\n\nJMPTO -1", {2}, "", {0}},
        {"JMPTO minimum", "JMPTO -2147483648", {0}, "", {INT32_MIN + 1}},
        {"JMPTO maximum wraps", "JMPTO 2147483647", {0}, "", {INT32_MIN}},
        // Tests
        {"EQL holds", "EQL /1 /2", {0, 3, 3}, "", {2, 3, 3}},
        {"EQL fails", "EQL /1 /2", {0, 3, 4}, "", {1, 3, 4}},
        {"EQL with the counter", "\n\nEQL /0 /1", {2, 2}, "", {4, 2}},
        {"BIGR holds", "BIGR /1 /2", {0, 2, 5}, "", {2, 2, 5}},
        {"BIGR fails", "BIGR /1 /2", {0, 5, 2}, "", {1, 5, 2}},
        {"BIGR equal", "BIGR /1 /2", {0, 5, 5}, "", {1, 5, 5}},
        {"BIGR is signed", "BIGR /1 /2", {0, -1, 1}, "", {2, -1, 1}},
        {"SMLR holds", "SMLR /1 /2", {0, 5, 2}, "", {2, 5, 2}},
        {"SMLR fails", "SMLR /1 /2", {0, 2, 5}, "", {1, 2, 5}},
        {"SMLR equal", "SMLR /1 /2", {0, 5, 5}, "", {1, 5, 5}},
        {"SMLR is signed", "SMLR /1 /2", {0, 1, -1}, "", {2, 1, -1}},
        {"ZERO holds", "ZERO /1", {0, 0}, "", {2, 0}},
        {"ZERO fails", "ZERO /1", {0, -1}, "", {1, -1}},
        // Register operands: tested in the order a, b, c, before anything is written
        {"ADD first operand", "ADD /7 /8 /9", {0, 1, 2, 3}, failure(1, outside(7)), {0, 1, 2, 3}},
        {"ADD second operand", "ADD /1 /8 /9", {0, 1, 2, 3}, failure(1, outside(8)), {0, 1, 2, 3}},
        {"ADD third operand", "ADD /1 /2 /4", {0, 1, 2, 3}, failure(1, outside(4)), {0, 1, 2, 3}},
        {"SUB third operand", "SUB /1 /2 /4", {0, 1, 2, 3}, failure(1, outside(4)), {0, 1, 2, 3}},
        {"MUL second operand",
         "MUL /1 /-1 /2",
         {0, 1, 2, 3},
         failure(1, outside(-1)),
         {0, 1, 2, 3}},
        {"negative register", "CLR /-1", {0, 1}, failure(1, outside(-1)), {0, 1}},
        {"most negative register",
         "ZERO /-2147483648",
         {0, 1},
         failure(1, outside(INT32_MIN)),
         {0, 1}},
        {"largest register", "ZERO /2147483647", {0, 1}, failure(1, outside(INT32_MAX)), {0, 1}},
        {"wrapped register number", "CLR /4294967297", {0, 5}, "", {1, 0}},
        {"SET register", "SET 7 /2", {0, 1}, failure(1, outside(2)), {0, 1}},
        {"MOV source", "MOV /2 /1", {0, 1}, failure(1, outside(2)), {0, 1}},
        {"MOV destination", "MOV /1 /2", {0, 1}, failure(1, outside(2)), {0, 1}},
        {"SWP second", "SWP /0 /5", {0, 1}, failure(1, outside(5)), {0, 1}},
        {"EQL second", "EQL /1 /9", {0, 1}, failure(1, outside(9)), {0, 1}},
        {"BIGR first", "BIGR /9 /1", {0, 1}, failure(1, outside(9)), {0, 1}},
        {"SMLR second", "SMLR /1 /2", {0, 1}, failure(1, outside(2)), {0, 1}},
        {"ZERO", "ZERO /4", {0, 0, 0, 0}, failure(1, outside(4)), {0, 0, 0, 0}},
        {"failure names the step's line",
         "\n\n\nSUB /1 /2 /9",
         {3, 0, 0},
         failure(4, outside(9)),
         {3, 0, 0}},
    };
    // The table is built on the first call and shared by reference, since both the single-step
    // test and the comparison with run_all go through it.
    return cases;
}

TEST(RunStep, EachInstruction) {
    for (const StepCase &c : step_cases()) {
        Machine vm;
        // The first value of the list puts the counter on the step under test, so the empty lines
        // before it are not executed.
        load(vm, c.source, c.before);
        EXPECT_EQ(utf8(vm.run_step()), c.result) << c.name;
        EXPECT_EQ(values(vm.get_registers()), c.after) << c.name;
        if (!c.result.empty()) {
            // A failed step changes nothing, so it fails the same way again.
            EXPECT_EQ(c.after, c.before) << c.name << ": bad case";
            EXPECT_EQ(utf8(vm.run_step()), c.result) << c.name << ", repeated";
            EXPECT_EQ(values(vm.get_registers()), c.before) << c.name << ", repeated";
            // For a failing step run_all returns the same framed text as run_step. The two differ
            // only for a counter outside the program.
            EXPECT_EQ(utf8(vm.run_all()), c.result) << c.name << ", run_all";
            EXPECT_EQ(values(vm.get_registers()), c.before) << c.name << ", run_all";
        }
    }
}

// run_all gives what calling run_step until it stops gives: the same registers, and the failure
// text or the empty text. Programs that never end within the bound are left out.
TEST(RunAll, AgreesWithRunStep) {
    struct Program {
        std::string source;
        Registers registers;
    };
    // Registers that start with other values show what a run really does: from {0, -2, 5, 7, 1}
    // the multiplication adds -2 five times to 7 and leaves -3. In the programs that begin with
    // SET 7 /1 and start further down, the write to register 0 has to lead to position 1, the
    // JMPTO. A counter one too low would run the SET first and leave 7 in register 1.
    std::vector<Program> programs = {
        {kMultiply, {0, 6, 3, 0, 1}},
        {kMultiply, {0, 6, 3, 0}},
        {kMultiply, {0, -2, 5, 7, 1}},
        // Register 0 read and written inside a run
        {"SET 3 /1\nADD /0 /1 /2\nMOV /0 /3\nEQL /0 /4\nSKIP\nSWP /0 /5\nZERO /0\nJMP 1\nSKIP\n"
         "BIGR /0 /1\nSMLR /0 /1\nMUL /0 /0 /6\nMUL /0 /1 /7\nDIV /7 /4 /6\nADD /7 /6 /0",
         {0, 0, 0, 0, 3, 8, 0, 0}},
        {"\n\nMOV /0 /1\nADD /1 /1 /0\nCLR /2", {2, 0, 0}},
        {"ZERO /0\nSKIP\nDIV /1 /0 /1", {0, 5}},
        {"SKIP\nSKIP\nDIV /1 /0 /1", {0, 5}},
        {"SET 2 /0\nSET 9 /1\nSET 4 /0\nSET 7 /0\nSET 8 /1\nCLR /1\nADD /1 /1 /9", {0, 1}},
        // Writes of register 0 that end the run in different places when they are off by one
        {"SET 7 /1\nJMPTO 99\nCLR /0", {2, 0}},
        {"SET 7 /1\nJMPTO 99\nSET 0 /0", {2, 0}},
        {"SET 7 /1\nJMPTO 99\nSET 3 /1\nMOV /1 /0", {3, 0}},
        {"JMP 2147483647", {0}},
        {"\nSET -1 /0", {1}},
    };
    // Each single step also serves as a whole program that runs on until it stops. SET 99 /1 at
    // position 0 leaves counter 1, which is already past its only line.
    for (const StepCase &c : step_cases()) {
        programs.push_back({c.source, c.before});
    }
    for (const Program &p : programs) {
        Machine stepped;
        load(stepped, p.source, p.registers);
        std::string stop;
        int steps = 0;
        // The bound leaves ample room for the programs that end: the multiplication with five
        // rounds takes 27 steps, and the 28th call reports the end.
        for (; steps < 1000; ++steps) {
            stop = utf8(stepped.run_step());
            if (!stop.empty()) {
                break;
            }
        }
        // This has to come before run_all is called, because run_all has no bound and would not
        // return. JMP -1, which repeats itself, is one such case.
        if (steps == 1000) {
            continue;  // runs for ever
        }
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The text of a failed step begins with "Execution failed" and does not match.
        const bool left_the_program = stop.rfind("Program counter pointing", 0) == 0;

        Machine all;
        load(all, p.source, p.registers);
        // The one difference allowed is the text at a normal end. A failure has to match in full,
        // line number included.
        EXPECT_EQ(utf8(all.run_all()), left_the_program ? "" : stop) << p.source;
        EXPECT_EQ(values(all.get_registers()), values(stepped.get_registers())) << p.source;
    }
}

TEST(RunStep, LineNumberComesFromTheStep) {
    // A rejected line moves later steps down; the failure still names the true source line.
    Machine vm;
    // HALT and FOO each give an error line and no step, so CLR /7 is the only step and stands at
    // position 0, while its line number remains 3.
    EXPECT_EQ(parse(vm, text("HALT\nFOO\nCLR /7")).size(), 2u);
    // With no values given, the counter starts at 0, which is where the step is. Two registers
    // leave register 7 outside.
    ASSERT_EQ(set_registers(vm, 2, {}), "");
    EXPECT_EQ(utf8(vm.run_step()), failure(3, outside(7)));
}

TEST(RunStep, JmptoMaximumEndsTheRun) {
    Machine vm;
    load(vm, "JMPTO 2147483647", {0});
    // The jump itself succeeds: the counter takes the maximum and wraps to the minimum as it
    // advances. Only the next call finds it outside the program.
    EXPECT_EQ(utf8(vm.run_step()), "");
    EXPECT_EQ(vm.get_program_counter(), INT32_MIN);
    EXPECT_EQ(utf8(vm.run_step()), out_of_scope(INT32_MIN));

    // Setting the registers puts the counter back to 0, so run_all performs the same jump and ends
    // with the empty text.
    ASSERT_EQ(set_registers(vm, 1, {}), "");
    EXPECT_EQ(utf8(vm.run_all()), "");
    EXPECT_EQ(vm.get_program_counter(), INT32_MIN);
}

TEST(RunStep, MovThroughTheCounter) {
    // MOV /0 /3 at position 4 leaves 4 in R3; the later MOV /3 /0 goes on at position 5.
    Machine vm;
    // Register 1 tells the two passes apart. It is 0 at first, so ZERO skips the exit at position
    // 6 and SET 1 /1 runs. After MOV /3 /0 has gone back, ZERO fails and JMPTO 99 ends the run.
    load(vm, "JMPTO 3\n\n\n\nMOV /0 /3\nZERO /1\nJMPTO 99\nSET 1 /1\nMOV /3 /0", {0, 0, 0, 0});
    const std::vector<Registers> after = {
        {4, 0, 0, 0},    // JMPTO 3
        {5, 0, 0, 4},    // MOV /0 /3
        {7, 0, 0, 4},    // ZERO /1 holds: skip
        {8, 1, 0, 4},    // SET 1 /1
        {5, 1, 0, 4},    // MOV /3 /0
        {6, 1, 0, 4},    // ZERO /1 fails
        {100, 1, 0, 4},  // JMPTO 99
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(utf8(vm.run_step()), "") << "call " << i + 1;
        EXPECT_EQ(values(vm.get_registers()), after[i]) << "call " << i + 1;
    }
    EXPECT_EQ(utf8(vm.run_step()), out_of_scope(100));
}

// ---- Counters outside the program, missing program or registers

TEST(RunStep, OutsideTheProgram) {
    struct Case {
        const char *name;
        const char *source;   // nullptr: never parsed
        Registers registers;  // empty: never set
        std::string run_step;
        std::string run_all;
    };
    // The two calls check in a different order. With neither program nor registers, run_step
    // reports the missing program and run_all the missing registers. With registers but no
    // program, run_all has nothing to do and returns the empty text. A source whose lines were all
    // rejected counts as no program.
    const std::vector<Case> cases = {
        {"nothing at all", nullptr, {}, "No program is compiled to run.", "Registers are not set."},
        {"no registers", "SKIP", {}, "Registers are not set.", "Registers are not set."},
        {"no program", nullptr, {0, 1}, "No program is compiled to run.", ""},
        {"only rejected lines", "HALT", {0, 1}, "No program is compiled to run.", ""},
        {"counter at the end", "SKIP\nSKIP", {2}, out_of_scope(2), ""},
        {"counter past the end", "SKIP\nSKIP", {3, 4}, out_of_scope(3), ""},
        {"counter -1", "SKIP\nSKIP", {-1}, out_of_scope(-1), ""},
        {"counter minimum", "SKIP", {INT32_MIN}, out_of_scope(INT32_MIN), ""},
        {"counter maximum", "SKIP", {INT32_MAX}, out_of_scope(INT32_MAX), ""},
    };
    for (const Case &c : cases) {
        Machine vm;
        if (c.source != nullptr) {
            // The error lines are ignored here because HALT is meant to be rejected. load would
            // fail on them.
            parse(vm, text(c.source));
        }
        if (!c.registers.empty()) {
            ASSERT_EQ(set_registers(vm, static_cast<int32_t>(c.registers.size()), c.registers), "");
        }
        // The size is kept to show that neither call alters the program.
        const int32_t size = vm.get_program_size();
        EXPECT_EQ(utf8(vm.run_step()), c.run_step) << c.name;
        EXPECT_EQ(values(vm.get_registers()), c.registers) << c.name;
        // The same machine can be used for both calls, since run_step has just been shown to leave
        // the registers as they were.
        EXPECT_EQ(utf8(vm.run_all()), c.run_all) << c.name;
        EXPECT_EQ(values(vm.get_registers()), c.registers) << c.name;
        EXPECT_EQ(vm.get_program_size(), size) << c.name;
    }
}

// SKIP at position 0 moves the counter to 2, beyond a program of one step. Parsing replaces the
// program but keeps the registers and the counter, so position 2 now holds SET 9 /1 and the run
// goes on there. Using load for the second source would set the registers again and lose that
// counter.
TEST(RunStep, LongerProgramTakesUpAnEndedRun) {
    Machine vm;
    load(vm, "SKIP", {0, 0});
    ASSERT_EQ(utf8(vm.run_all()), "");
    ASSERT_EQ(vm.get_program_counter(), 2);
    ASSERT_TRUE(parse(vm, text("\n\nSET 9 /1\n")).empty());
    EXPECT_EQ(utf8(vm.run_step()), "");
    EXPECT_EQ(values(vm.get_registers()), (Registers{3, 9}));
}

// ---- run_executable_step on its own: the bare messages

TEST(RunExecutableStep, Messages) {
    // The instruction is a plain number so that codes without an instruction can be tried as well.
    struct Case {
        int32_t instruction;
        int32_t a, b, c;
        std::string result;
    };
    // The registers are {0, 6, 0} in each case, so DIV with operands 1 and 2 divides 6 by 0. BLANK
    // and SKIP succeed with operands of 99, which shows that they do not check operands they do
    // not use.
    const std::vector<Case> cases = {
        {16, 0, 0, 0, "Unknown instruction! This is not on you."},
        {-1, 0, 0, 0, "Unknown instruction! This is not on you."},
        {INT32_MIN, 0, 0, 0, "Unknown instruction! This is not on you."},
        {INT32_MAX, 0, 0, 0, "Unknown instruction! This is not on you."},
        {OrvaneVM::DIV, 1, 2, 0, "Dividing by zero! Check register: 2"},
        {OrvaneVM::CLR, 9, 0, 0, "Pointing outside register memory at /9"},
        {OrvaneVM::MOV, 1, -5, 0, "Pointing outside register memory at /-5"},
        {OrvaneVM::BLANK, 99, 99, 99, ""},
        {OrvaneVM::SKIP, 99, 99, 99, ""},
    };
    for (const Case &c : cases) {
        Machine vm;
        // No source is parsed: run_executable_step takes its step from the caller and needs only
        // the registers.
        ASSERT_EQ(set_registers(vm, 3, {0, 6, 0}), "");
        ExecutableStep step;
        step.instruction = static_cast<OrvaneVM::Instruction>(c.instruction);
        step.operand_a = c.a;
        step.operand_b = c.b;
        step.operand_c = c.c;
        // The 12 appears in none of the expected texts, because the line is added by run_step and
        // run_all.
        step.line_number = 12;
        EXPECT_EQ(utf8(vm.run_executable_step(step)), c.result) << "code " << c.instruction;
        // The registers are compared only after a failure, which has to leave all three as they
        // were set.
        if (!c.result.empty()) {
            EXPECT_EQ(values(vm.get_registers()), (Registers{0, 6, 0})) << "code " << c.instruction;
        }
    }
}

}  // namespace
