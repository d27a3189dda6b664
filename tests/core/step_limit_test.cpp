// run_all with a step limit: run_all_limited (the count of steps started) and run_all_within (the
// engine class's run_all under the project's step limit).
#include "orvane_core_test/machine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace orvane_test;
using OrvaneVM::core::Machine;

// The worked example: 17 steps from {0, 6, 3, 0, 1} to {100, 6, 0, 18, 1}; with four registers its
// fourth step fails.
const char *const kMultiply =
    "ZERO /2\n"
    "JMPTO 2\n"
    "JMPTO 99\n"
    "ADD /3 /1 /3\n"
    "SUB /2 /4 /2\n"
    "JMPTO -1";
// Register 0 is the program counter. Each pass over the program adds register 1 to register 3 and
// takes register 4 from register 2, so 6 is added three times to give 18.
const Registers kMultiplyStart = {0, 6, 3, 0, 1};
// Three passes of five steps leave register 2 at zero. Step 16, ZERO, then skips a line and step
// 17 takes JMPTO 99. The counter ends at 100, not 99, because it still goes up by one after the
// jump.
const Registers kMultiplyEnd = {100, 6, 0, 18, 1};
// The text gives the source line, counted from 1, while the counter stays at 4, counted from 0, on
// the step that failed.
const std::string kFourRegistersFailure =
    "Execution failed at line: 5 with error: Pointing outside register memory at /4";

// The register count is the length of the list, so no register is filled in by default. The helper
// returns void because the ASSERT macros need that; a failed one leaves this helper only, not the
// test that called it.
void load(Machine &vm, const char *source, const Registers &registers) {
    ASSERT_EQ(parse(vm, text(source)), Lines{}) << source;
    ASSERT_EQ(set_registers(vm, static_cast<int32_t>(registers.size()), registers), "");
}

// Spelled out here rather than taken from step_limit_reached, so that a change of the engine's
// wording shows up as a failure.
std::string reached(uint64_t limit) {
    return "Step limit reached after " + std::to_string(limit) + " steps.";
}

struct LimitCase {
    const char *name;
    const char *source;
    Registers start;
    uint64_t limit;
    // Empty both when the program ends by itself and when its last allowed step takes the counter
    // outside the program.
    std::string within;  // what run_all_within returns
    Registers after;
    // A step that fails counts as started. A run whose counter is outside the program from the
    // start counts none.
    uint64_t started;  // what run_all_limited counts
};

TEST(StepLimit, StopsAfterTheLimitOnlyWhenTheRunGoesOn) {
    // A write to register 0 is followed by the usual increment: SET 0 /0 leaves 1, which is still
    // inside a program of two steps, so the limit is reported. SET 7 /0 leaves 8, which is
    // outside, so the same limit of one step gives no text.
    const std::vector<LimitCase> cases = {
        {"one step", kMultiply, kMultiplyStart, 1, reached(1), {1, 6, 3, 0, 1}, 1},
        {"five steps", kMultiply, kMultiplyStart, 5, reached(5), {0, 6, 2, 6, 1}, 5},
        {"one step short", kMultiply, kMultiplyStart, 16, reached(16), {2, 6, 0, 18, 1}, 16},
        {"exactly enough", kMultiply, kMultiplyStart, 17, "", kMultiplyEnd, 17},
        {"more than enough", kMultiply, kMultiplyStart, 18, "", kMultiplyEnd, 17},
        {"huge", kMultiply, kMultiplyStart, UINT64_MAX, "", kMultiplyEnd, 17},
        {"failure on the last step allowed",
         kMultiply,
         {0, 6, 3, 0},
         4,
         kFourRegistersFailure,
         {4, 6, 3, 6},
         4},
        {"stopped before the failing step",
         kMultiply,
         {0, 6, 3, 0},
         3,
         reached(3),
         {4, 6, 3, 6},
         3},
        {"failure within the limit",
         kMultiply,
         {0, 6, 3, 0},
         100,
         kFourRegistersFailure,
         {4, 6, 3, 6},
         4},
        {"never ends", "JMP -1", {0}, 1000, reached(1000), {0}, 1000},
        {"counter written into the program", "SET 0 /0\nSKIP", {0}, 1, reached(1), {1}, 1},
        {"counter written past the end", "SET 1 /0\nSET 7 /0", {1}, 1, "", {8}, 1},
        {"counter outside at the start", "SKIP", {1}, 1, "", {1}, 0},
        {"counter negative at the start", "SKIP", {-1}, 1, "", {-1}, 0},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        Machine within;
        load(within, c.source, c.start);
        EXPECT_EQ(utf8(within.run_all_within(c.limit)), c.within);
        EXPECT_EQ(values(within.get_registers()), c.after);

        Machine limited;
        load(limited, c.source, c.start);
        // A value that no case expects, which shows that the call sets the count rather than
        // adding to it or leaving it alone.
        uint64_t started = 12345;
        const std::string text = utf8(limited.run_all_limited(c.limit, started));
        // run_all_limited gives no text when the limit cuts the run off, so a caller tells that
        // from the count and the counter. Only the text of a failing step is the same from both
        // calls.
        EXPECT_EQ(text, c.within.rfind("Step limit", 0) == 0 ? "" : c.within);
        EXPECT_EQ(values(limited.get_registers()), c.after);
        EXPECT_EQ(started, c.started);
    }
}

TEST(StepLimit, ZeroMeansNoLimitForRunAllWithinAndNoStepForRunAllLimited) {
    Machine within;
    load(within, kMultiply, kMultiplyStart);
    EXPECT_EQ(utf8(within.run_all_within(0)), "");
    EXPECT_EQ(values(within.get_registers()), kMultiplyEnd);

    Machine limited;
    load(limited, kMultiply, kMultiplyStart);
    uint64_t started = 12345;
    EXPECT_EQ(utf8(limited.run_all_limited(0, started)), "");
    EXPECT_EQ(started, 0u);
    EXPECT_EQ(values(limited.get_registers()), kMultiplyStart);
}

TEST(StepLimit, WithoutRegistersNothingRuns) {
    Machine vm;
    ASSERT_EQ(parse(vm, text(kMultiply)), Lines{});
    // The missing registers are reported before the limit matters: even a limit of zero, which
    // stops run_all_limited before its first step, gives the message, and the count is still set
    // to zero.
    for (uint64_t limit : {uint64_t{0}, uint64_t{1}, UINT64_MAX}) {
        EXPECT_EQ(utf8(vm.run_all_within(limit)), "Registers are not set.") << limit;
        uint64_t started = 12345;
        EXPECT_EQ(utf8(vm.run_all_limited(limit, started)), "Registers are not set.") << limit;
        EXPECT_EQ(started, 0u) << limit;
    }
}

// Calls under a limit, one after another, take the run to the same end as one call without a limit;
// each call counts its own steps.
TEST(StepLimit, LaterCallsGoOnWhereTheRunStopped) {
    for (uint64_t limit : {1u, 2u, 5u, 16u, 17u}) {
        SCOPED_TRACE(limit);
        Machine vm;
        load(vm, kMultiply, kMultiplyStart);
        uint64_t calls = 1;
        while (utf8(vm.run_all_within(limit)) == reached(limit)) {
            // Keeps a run that makes no progress from looping for ever. The slowest case here, a
            // limit of one, needs 17 calls.
            ASSERT_LT(calls, 100u);
            ++calls;
        }
        EXPECT_EQ(values(vm.get_registers()), kMultiplyEnd);
        // This is 17 divided by the limit, rounded up. A limit of 5 gives 21 / 5 = 4 calls, of 5,
        // 5, 5 and 2 steps, and a limit of 17 needs just one, since a run that ends on its last
        // allowed step is not reported as stopped.
        EXPECT_EQ(calls, (17 + limit - 1) / limit);
    }
    // Mixed limits, and a failure seen by the call that reaches it.
    Machine vm;
    load(vm, kMultiply, {0, 6, 3, 0});
    EXPECT_EQ(utf8(vm.run_all_within(2)), reached(2));
    EXPECT_EQ(utf8(vm.run_all_within(1)), reached(1));
    EXPECT_EQ(utf8(vm.run_all_within(1)), kFourRegistersFailure);
    // A failed step leaves the counter where it was, so a further call starts the same step again
    // and fails with the same text.
    EXPECT_EQ(utf8(vm.run_all_within(1)), kFourRegistersFailure);
    EXPECT_EQ(values(vm.get_registers()), (Registers{4, 6, 3, 6}));
}

// Every limit from 1 to a few times the program's length stops where as many run_step calls stop,
// on programs that run forwards for stretches of different lengths between their jumps.
TEST(StepLimit, EveryLimitStopsWhereAsManyStepsStop) {
    const char *const sources[] = {
        "ADD /1 /2 /1\nADD /1 /2 /1\nSKIP\nADD /1 /2 /1\n\nSUB /1 /2 /1\nZERO /3\nJMPTO -1\nJMPTO "
        "2",
        "EQL /1 /2\nJMPTO 5\nADD /1 /2 /1\nSMLR /1 /3\nJMP -5\nMOV /1 /0\nCLR /1\nJMPTO -1",
        // From its first step to its last, which jumps back: the longest forward stretch there is.
        "ADD /1 /2 /1\nADD /1 /2 /1\nADD /1 /2 /1\nJMPTO -1",
        "JMP -1",
    };
    for (const char *source : sources) {
        for (uint64_t limit = 1; limit <= 40; ++limit) {
            SCOPED_TRACE(std::string(source) + ", limit " + std::to_string(limit));
            Machine stepped;
            load(stepped, source, {0, 0, 1, 7});
            uint64_t steps = 0;
            for (; steps < limit; ++steps) {
                const int32_t counter = stepped.get_program_counter();
                if (counter < 0 || counter >= stepped.get_program_size()) {
                    break;
                }
                ASSERT_EQ(utf8(stepped.run_step()), "");
            }
            const int32_t counter = stepped.get_program_counter();
            // Worked out again after the loop, because the loop can end on the limit just as the
            // counter leaves the program. In that case no limit text is due.
            const bool going_on = counter >= 0 && counter < stepped.get_program_size();

            Machine within;
            load(within, source, {0, 0, 1, 7});
            EXPECT_EQ(utf8(within.run_all_within(limit)), going_on ? reached(limit) : "");
            EXPECT_EQ(values(within.get_registers()), values(stepped.get_registers()));

            Machine limited;
            load(limited, source, {0, 0, 1, 7});
            uint64_t started = 0;
            EXPECT_EQ(utf8(limited.run_all_limited(limit, started)), "");
            EXPECT_EQ(started, steps);
        }
    }
}

TEST(StepLimit, TextNamesTheLimit) {
    EXPECT_EQ(utf8(OrvaneVM::core::step_limit_reached(1)), "Step limit reached after 1 steps.");
    EXPECT_EQ(utf8(OrvaneVM::core::step_limit_reached(INT64_MAX)),
              "Step limit reached after 9223372036854775807 steps.");
    EXPECT_EQ(utf8(OrvaneVM::core::step_limit_reached(UINT64_MAX)),
              "Step limit reached after 18446744073709551615 steps.");
    // One more than the largest signed 64-bit value. Formatting that passed through a signed type
    // would print this one and UINT64_MAX as negative numbers.
    EXPECT_EQ(utf8(OrvaneVM::core::step_limit_reached(uint64_t{1} << 63)),
              "Step limit reached after 9223372036854775808 steps.");
}

}  // namespace
