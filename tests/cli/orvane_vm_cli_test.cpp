// Runs the built orvane-vm tool as a user would and checks its standard output, standard error and
// exit status.

#include <orvane_test/emulator.hpp>
#include <orvane_test/platform_tags.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Starts a child process for each command under test and compares the text and exit status it
// leaves with literals, a golden file or the result of a second run. Most tests call run_tool,
// which puts the tool's command in front of the arguments and passes on to run_program; the tests
// that need a shell around the tool or a different standard output call run_program themselves.
// There, temporary files stand in for the child's standard streams, and an Outcome carries back
// what they hold after the child has ended. Table-driven tests share one body between many cases,
// and the expected strings cover whole lines, so a change in the tool's wording or spacing shows
// up here.
extern char **environ;

// Under AddressSanitizer or ThreadSanitizer the tool reserves far more address space than any
// limit that could make its allocations fail: tests that set such a limit do not apply.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_CLI_SANITIZED_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The test for these features is nested because a preprocessor without __has_feature cannot parse
// the call, even behind a defined() check in the same condition.
#define ORVANE_CLI_SANITIZED_ADDRESS_SPACE 1
#endif
#endif

namespace {

// Must stay above kToolCommand: namespace-scope objects in one source file are initialised from
// top to bottom, and kToolCommand reads this string.
const std::string kTool = ORVANE_VM_TOOL;
// The tool as the tests start it: behind the emulator in a cross build.
const std::vector<std::string> kToolCommand = orvane_test::emulated({kTool});
const std::string kExamples = ORVANE_EXAMPLES_DIR;
// The macro has to expand to a string literal, since the BadInput table also joins it to a file
// name by literal concatenation.
const std::string kData = ORVANE_CLI_DATA_DIR;
const std::string kPlugin = ORVANE_VM_GDEXTENSION;

struct Outcome {
    // WEXITSTATUS gives 0 to 255, so -1 matches no expected status: a child that did not start or
    // did not exit normally also fails the caller's status check.
    int status = -1;
    std::string out;
    std::string err;
};

// Collects what the child wrote through its duplicated descriptor. That descriptor shares its file
// offset with this one, so the offset stands at the end of the output and the rewind is needed
// before reading.
std::string read_stream(std::FILE *file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Appending by length keeps zero bytes, which appending a C string would cut off.
        text.append(buffer, got);
    }
    return text;
}

// Runs `argv_text` (the program first), feeding `input` on its standard input; standard output goes
// to the file `stdout_path` instead of the outcome when one is given.
Outcome run_program(std::vector<std::string> argv_text, const std::string &input,
                    const std::string &stdout_path = "") {
    // Files instead of pipes let the child write any amount to both output streams while this
    // process just waits; with pipes, a full one would block the child unless somebody drained it.
    // A tmpfile has no name to clean up and disappears when it is closed.
    std::FILE *in = std::tmpfile();
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    if (in == nullptr || out == nullptr || err == nullptr) {
        // ADD_FAILURE records the failure and carries on. The ASSERT macros cannot be used in this
        // function because they return without a value.
        ADD_FAILURE() << "cannot make temporary files";
        return {};
    }
    std::fwrite(input.data(), 1, input.size(), in);
    // The child reads the descriptor, not this process's stdio buffer, so the input has to reach
    // the file before the spawn. The rewind then puts the shared offset back to 0; without it the
    // child would meet the end of the file at once.
    std::fflush(in);
    std::rewind(in);

    // The pointers refer to the strings inside argv_text, which is taken by value so that they are
    // writable. argv_text must not be changed between here and the spawn.
    std::vector<char *> argv;
    for (std::string &arg : argv_text) {
        argv.push_back(arg.data());
    }
    // The spawn call finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);

    // The actions are carried out in the child, in the order they are added, before the program
    // starts; this process's own streams stay as they are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(in), 0);
    if (stdout_path.empty()) {
        posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    } else {
        // There is no O_CREAT, so the path must exist already, and the mode 0 has no effect. The
        // temporary file for output stays empty in this case, and so does Outcome::out.
        posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first word has to be a usable path. It returns an
    // error number instead of setting errno, and the child inherits this process's environment.
    const int spawned =
        posix_spawn(&pid, argv_text[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    Outcome outcome;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv_text[0];
    } else {
        int wait_status = 0;
        // Blocks without a time limit until the child ends, so the output files are complete when
        // they are read below. WEXITSTATUS has a meaning only if WIFEXITED holds; a child killed
        // by a signal keeps the status -1, but its output is still collected for the caller's
        // messages.
        if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
            outcome.status = WEXITSTATUS(wait_status);
        } else {
            ADD_FAILURE() << "the tool did not exit normally (signal or wait failure)";
        }
        outcome.out = read_stream(out);
        outcome.err = read_stream(err);
    }
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

// Runs the tool with `args`, feeding `input` on its standard input.
Outcome run_tool(const std::vector<std::string> &args, const std::string &input = "") {
    // The command can be longer than one word when an emulator comes first, so the arguments are
    // appended to a copy of it and not placed at a fixed index.
    std::vector<std::string> argv_text = kToolCommand;
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    return run_program(argv_text, input);
}

// Binary mode keeps line endings and other bytes as they are on disk. A file that cannot be opened
// gives an empty string.
std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string example(const std::string &name) {
    return kExamples + "/" + name;
}

// Register 0 is the program counter and the other values are the program's data: with 6 and 3 in
// registers 1 and 2, the run leaves 18 in register 3. The comparison is byte for byte, so a change
// in the table's layout needs a new golden file.
TEST(OrvaneVmCli, TracesTheWorkedExampleStepByStep) {
    const Outcome outcome =
        run_tool({"run", example("multiply.orv"), "--registers", "0,6,3,0,1", "--trace"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, read_file(kData + "/multiply_trace.golden"));
    EXPECT_EQ(outcome.err, "");
}

// One row of the table below. The name becomes part of the test's name, so it must be unique in
// the suite and made of letters, digits and underscores; final_line leaves out the line feed,
// which the test adds.
struct ExampleCase {
    const char *name;
    const char *file;
    const char *registers;
    const char *final_line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExampleCase. Without it a failure message would show the struct's raw bytes.
void PrintTo(const ExampleCase &c, std::ostream *os) {
    *os << c.file << " " << c.registers;
}

class Examples : public ::testing::TestWithParam<ExampleCase> {};

// Each example ends with the registers its README states, whether the tool runs it with run_all
// without a step budget or under one that it does not reach.
TEST_P(Examples, EndWithTheStatedRegisters) {
    const ExampleCase &c = GetParam();
    const std::vector<std::vector<std::string>> ways = {
        {"run", example(c.file), "--registers", c.registers},
        {"run", example(c.file), "--registers", c.registers, "--max-steps", "100000"},
    };
    for (const std::vector<std::string> &args : ways) {
        // The first command has 4 words and the one with --max-steps has 6, so the length tells
        // them apart.
        SCOPED_TRACE(args.size() > 4 ? "with a step budget" : "without a step budget");
        const Outcome outcome = run_tool(args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, std::string(c.final_line) + "\n");
        EXPECT_EQ(outcome.err, "");
    }
}

// The first number of a final line is the counter at the end, 100 for most rows but 3 for
// divide.orv and 9 for entry 2 of the jump table. Division truncates towards zero: -17 by 5 gives
// -3, remainder -2. The wrapped factorial is 13! = 6227020800 less 2^32 = 4294967296, which leaves
// 1932053504.
INSTANTIATE_TEST_SUITE_P(
    OrvaneVmCli, Examples,
    ::testing::Values(
        ExampleCase{"Multiply", "multiply.orv", "0,6,3,0,1", "registers: 100 6 0 18 1"},
        ExampleCase{"Sum", "sum.orv", "0,10", "registers: 100 10 11 55 1"},
        ExampleCase{"Divide", "divide.orv", "0,17,5", "registers: 3 17 5 3 2"},
        ExampleCase{"DivideNegative", "divide.orv", "0,-17,5", "registers: 3 -17 5 -3 -2"},
        ExampleCase{"Fibonacci", "fibonacci.orv", "0,10", "registers: 100 0 55 89 89 1"},
        ExampleCase{"Factorial", "factorial.orv", "0,5", "registers: 100 0 120 1"},
        ExampleCase{"FactorialWrapsAround", "factorial.orv", "0,13",
                    "registers: 100 0 1932053504 1"},
        ExampleCase{"JumpTable0", "jump_table.orv", "0,0", "registers: 100 0 10"},
        ExampleCase{"JumpTable1", "jump_table.orv", "0,1", "registers: 100 1 20"},
        ExampleCase{"JumpTable2", "jump_table.orv", "0,2", "registers: 9 2 30"}),
    [](const ::testing::TestParamInfo<ExampleCase> &param_info) {
        return std::string(param_info.param.name);
    });

// The faulty file stands between two clean ones, so a status taken from the last file alone would
// be 0 and fail here. For check the error lines are the result and go to standard output; run
// sends the same lines to standard error.
TEST(OrvaneVmCli, CheckPrintsEveryErrorLineAfterTheFileName) {
    const std::string errors = kData + "/errors.orv";
    const Outcome outcome =
        run_tool({"check", example("multiply.orv"), errors, example("sum.orv")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, errors + ":4: Error: Invalid arguments at line 4: {JMP -2 ; AGAIN}\n" +
                               errors + ":5: Error: Invalid arguments at line 5: {MOV /2}\n" +
                               errors + ":6: Error: Invalid instruction at line 6: {HALT}\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(OrvaneVmCli, CheckOfCleanFilesSaysNothing) {
    const Outcome outcome = run_tool({"check", example("multiply.orv"), example("divide.orv"),
                                      example("fibonacci.orv"), example("jump_table.orv")});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
}

// A traced run prints its table header before the first step, so with --trace an empty standard
// output shows that execution did not begin.
TEST(OrvaneVmCli, RunWithErrorLinesReportsThemAndDoesNotRun) {
    const std::string errors = kData + "/errors.orv";
    const Outcome outcome = run_tool({"run", errors, "--trace"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, errors + ":4: Error: Invalid arguments at line 4: {JMP -2 ; AGAIN}\n" +
                               errors + ":5: Error: Invalid arguments at line 5: {MOV /2}\n" +
                               errors + ":6: Error: Invalid instruction at line 6: {HALT}\n");
}

TEST(OrvaneVmCli, ReadsStandardInputForDash) {
    const Outcome run =
        run_tool({"run", "-", "--registers", "0,6,3,0,1"}, read_file(example("multiply.orv")));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "registers: 100 6 0 18 1\n");
    EXPECT_EQ(run.err, "");

    // Lines ending in a carriage return and a line feed: the trace shows them without the return.
    const Outcome traced = run_tool({"run", "-", "--trace"}, "SKIP\r\n\r\n\tSET 7 /1 \r\n");
    EXPECT_EQ(traced.status, 0);
    EXPECT_EQ(traced.out,
              "  call  position  line  source    registers\n"
              "     1         0     1  SKIP      2 0\n"
              "     2         2     3  SET 7 /1  3 7\n"
              "     3         3     4            4 7\n"
              "registers: 4 7\n");

    // Standard input appears as <stdin> where a file name would stand, and the instruction is
    // quoted in upper case although it was typed in lower case.
    const Outcome check = run_tool({"check", "-"}, "SKIP\nhalt\n");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "<stdin>:2: Error: Invalid instruction at line 2: {HALT}\n");
}

TEST(OrvaneVmCli, DecodesInvalidUtf8WithReplacementCharactersAndStillAssembles) {
    // Line 2 holds a stray continuation byte and a truncated sequence: each becomes U+FFFD.
    const Outcome outcome = run_tool({"check", "-"}, "SET 1 /1\nSET \x80 \xE2\x82\nSKIP");
    EXPECT_EQ(outcome.status, 1);
    // EF BF BD is U+FFFD in UTF-8. The truncated pair E2 82 yields one replacement character, not
    // one per byte, and the lines before and after are not reported, so the bad bytes do not
    // disturb them.
    EXPECT_EQ(outcome.out,
              "<stdin>:2: Error: Invalid arguments at line 2: {SET \xEF\xBF\xBD \xEF\xBF\xBD}\n");
}

// Without --size the machine gets enough registers for the values given and for the highest
// register the program names, and at least one. An explicit --size overrides both, padding with
// zeros or dropping surplus values.
TEST(OrvaneVmCli, DefaultSizeCoversTheValuesAndTheHighestRegisterNamed) {
    struct Case {
        std::vector<std::string> args;
        const char *program;
        const char *final_line;
    };
    // Naming /7 gives 8 registers, 0 to 7. Four values outweigh a program that names only /1, so 4
    // remain. Size 2 keeps 0,1 of 0,1,2,3, and SKIP then makes the counter 2. In the last row
    // 4294967298 is 2^32 + 2, whose low 32 bits are 2, so 3 registers suffice.
    const Case cases[] = {
        {{}, "SET 5 /7", "registers: 1 0 0 0 0 0 0 5"},
        {{"--registers", "0,0,0,9"}, "SET 5 /1", "registers: 1 5 0 9"},
        {{"--size", "3"}, "SET 5 /1", "registers: 1 5 0"},
        {{"--size", "2", "--registers", "0,1,2,3"}, "SKIP", "registers: 2 1"},
        {{}, "SKIP", "registers: 2"},
        // /4294967298 names register 2, as the machine reads it.
        {{}, "SET 5 /4294967298", "registers: 1 0 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        std::vector<std::string> args = {"run", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome outcome = run_tool(args, c.program);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, std::string(c.final_line) + "\n");
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(OrvaneVmCli, FailingRunPrintsTheMachineTextOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
        const char *err;
    };
    const std::string multiply = example("multiply.orv");
    const std::string divide = example("divide.orv");
    const Case cases[] = {
        {{"run", multiply, "--registers", "0,6,3,0", "--size", "4"},
         "registers: 4 6 3 6\n",
         ":5: Execution failed at line: 5 with error: Pointing outside register memory at /4\n"},
        {{"run", multiply, "--registers", "0,6,3,0", "--size", "4", "--max-steps", "100"},
         "registers: 4 6 3 6\n",
         ":5: Execution failed at line: 5 with error: Pointing outside register memory at /4\n"},
        {{"run", divide, "--registers", "0,7,0"},
         "registers: 0 7 0 0 0\n",
         ":1: Execution failed at line: 1 with error: Dividing by zero! Check register: 2\n"},
    };
    for (const Case &c : cases) {
        // The three commands have 6, 8 and 4 words, so the count identifies the case.
        SCOPED_TRACE(c.args.size());
        const Outcome outcome = run_tool(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.args[1] + c.err);
    }
}

// The failing fourth call gets no row of its own; the closing registers line repeats the state
// after the third step, and the exit status is 1 as in an untraced run.
TEST(OrvaneVmCli, FailingTracedRunShowsTheStepsBeforeTheFailure) {
    const Outcome outcome = run_tool(
        {"run", example("multiply.orv"), "--registers", "0,6,3,0", "--size", "4", "--trace"});
    EXPECT_EQ(outcome.status, 1);
    // The source column is as wide as the longest text shown plus two blanks, 12 + 2 here against
    // 8 + 2 in the standard-input trace above, so the header's spacing depends on the program.
    EXPECT_EQ(outcome.out,
              "  call  position  line  source        registers\n"
              "     1         0     1  ZERO /2       1 6 3 0\n"
              "     2         1     2  JMPTO 2       3 6 3 0\n"
              "     3         3     4  ADD /3 /1 /3  4 6 3 6\n"
              "registers: 4 6 3 6\n");
}

// --max-steps N runs the program with one run_all call under the machine's step limit (the project
// setting orvane_vm/run_all/step_limit); with --trace it counts run_step calls. Either way a run
// that has not ended after N steps stops with exit status 3, and one that ends or fails within them
// is reported as without a budget.
TEST(OrvaneVmCli, StepBudgetStopsARunThatHasNotEnded) {
    struct Case {
        const char *name;
        std::vector<std::string> args;
        int status;
        const char *out;  // nullptr: a trace, whose last line is "registers: 2 6 0 18 1"
        // Empty means that standard error must be empty altogether, with no file name either.
        std::string err;  // after "FILE: "
    };
    const std::string forever = kData + "/forever.orv";
    const std::string multiply = example("multiply.orv");
    const std::vector<std::string> start = {"--registers", "0,6,3,0,1"};
    // Builds a multiply command with the file as its second word. The final comparison relies on
    // that position, args[1], for the name in front of the message.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"run", multiply};
        args.insert(args.end(), start.begin(), start.end());
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The counter given here is the value of register 0 in the same row's registers line, so the
    // two have to be changed together.
    const auto stopped = [](uint64_t steps, int counter) {
        return "stopped after " + std::to_string(steps) +
               " steps (--max-steps) before the program ended; the program counter is " +
               std::to_string(counter) + "\n";
    };
    // One round of multiply takes 5 steps: from 0 6 3 0 1 it reaches 0 6 2 6 1. Three rounds make
    // 15 steps, step 16 moves the counter to 2 and step 17 moves it to 100, outside the program.
    // That is why 16 is one short and 17 is enough. With a starting counter of 100 the program has
    // already ended, so even a budget of 0 succeeds. The largest budget is 2^63 - 1.
    const Case cases[] = {
        {"never ends",
         {"run", forever, "--max-steps", "1000"},
         3,
         "registers: 0\n",
         stopped(1000, 0)},
        {"never ends, ten million steps",
         {"run", forever, "--max-steps", "10000000"},
         3,
         "registers: 0\n",
         stopped(10000000, 0)},
        {"one step", with({"--max-steps", "1"}), 3, "registers: 1 6 3 0 1\n", stopped(1, 1)},
        {"five steps", with({"--max-steps", "5"}), 3, "registers: 0 6 2 6 1\n", stopped(5, 0)},
        {"one step short", with({"--max-steps", "16"}), 3, "registers: 2 6 0 18 1\n",
         stopped(16, 2)},
        // A program that ends on its last allowed step has ended normally.
        {"exactly enough", with({"--max-steps", "17"}), 0, "registers: 100 6 0 18 1\n", ""},
        {"the largest budget", with({"--max-steps", "9223372036854775807"}), 0,
         "registers: 100 6 0 18 1\n", ""},
        {"no step at all", with({"--max-steps", "0"}), 3, "registers: 0 6 3 0 1\n", stopped(0, 0)},
        {"no step, and none to run",
         {"run", multiply, "--registers", "100,6,3,0,1", "--max-steps", "0"},
         0,
         "registers: 100 6 3 0 1\n",
         ""},
        {"traced, one step short", with({"--max-steps", "16", "--trace"}), 3, nullptr,
         stopped(16, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run_tool(c.args);
        EXPECT_EQ(outcome.status, c.status);
        if (c.out != nullptr) {
            EXPECT_EQ(outcome.out, c.out);
        } else {
            // The table header says "registers" without a colon, so the last match of "registers:
            // " is the closing line, and the rows above it are left out of the comparison.
            EXPECT_EQ(outcome.out.substr(outcome.out.rfind("registers: ")),
                      "registers: 2 6 0 18 1\n");
        }
        EXPECT_EQ(outcome.err, c.err.empty() ? "" : c.args[1] + ": " + c.err);
    }
}

// The words MULTIPLY and HUGE in args stand for paths that the test fills in when it runs.
// message_part is a fragment that the error line must contain, not the whole line.
struct BadInputCase {
    const char *name;
    std::vector<std::string> args;
    const char *message_part;
};

void PrintTo(const BadInputCase &c, std::ostream *os) {
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadInputCase> {
protected:
    // HUGE in a case: a file one byte above the tool's size limit of 1 GiB (sparse: it takes no
    // room on disk).
    // One per test process: CTest runs the cases side by side.
    static std::string huge_file() {
        // Recomputed on each call, but the process id does not change, so creation, use and
        // removal all get the same path.
        return ::testing::TempDir() + "/orvane_vm_cli_huge_" + std::to_string(getpid()) + ".orv";
    }
    // GoogleTest calls this once before the suite's first case and TearDownTestSuite once after
    // its last, so the cases in a process share one file.
    static void SetUpTestSuite() {
        // The temporary stream creates an empty file and closes it at the end of the statement;
        // resize_file needs a file that already exists. The new size is 2^30 + 1 = 1073741825
        // bytes.
        std::ofstream{huge_file()};
        std::filesystem::resize_file(huge_file(), (uint64_t{1} << 30) + 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove(huge_file()); }
};

// Bad input: nothing on standard output, one line on standard error, exit status 2.
TEST_P(BadInput, GetsOneLineAndExitStatusTwo) {
    const BadInputCase &c = GetParam();
    std::vector<std::string> args;
    for (const std::string &arg : c.args) {
        // A placeholder is replaced only where it is the whole argument, so other words pass
        // through unchanged.
        args.push_back(arg == "MULTIPLY" ? example("multiply.orv")
                       : arg == "HUGE"   ? huge_file()
                                         : arg);
    }
    const Outcome outcome = run_tool(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Has to stop the test: for an empty string size() - 1 wraps to npos, which is also what find
    // returns when there is no line feed, and the one-line check below would pass.
    ASSERT_FALSE(outcome.err.empty());
    // If the first line feed is also the last character, the text is exactly one complete line.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(outcome.err.rfind("orvane-vm: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message_part), std::string::npos) << outcome.err;
}

// The numeric limits are tried one step outside: registers are signed 32-bit, so 2147483648 and
// -2147483649 are refused, and a size must lie between 1 and 2147483647. Quoted fragments such as
// 'x', '' or ' 1' require the message to show the offending list item exactly, blanks included,
// and not the whole list.
INSTANTIATE_TEST_SUITE_P(
    OrvaneVmCli, BadInput,
    ::testing::Values(
        BadInputCase{"NoSubcommand", {}, "subcommand"},
        BadInputCase{"UnknownSubcommand", {"assemble", "MULTIPLY"}, "unknown command 'assemble'"},
        BadInputCase{"UnknownRunOption", {"run", "MULTIPLY", "--fast"}, "--fast"},
        BadInputCase{"UnknownGlobalOption", {"--fast", "run", "MULTIPLY"}, "--fast"},
        // An unknown option is named even when the command or the file is missing as well.
        BadInputCase{"UnknownOptionAlone", {"--fast"}, "unknown option '--fast'"},
        BadInputCase{"UnknownOptionWithValue", {"--fast=1"}, "unknown option '--fast'"},
        BadInputCase{"UnknownOptionBeforeCommand", {"--fast", "run"}, "unknown option '--fast'"},
        BadInputCase{"UnknownOptionWithoutFile", {"run", "--fast"}, "unknown option '--fast'"},
        BadInputCase{"UnknownCheckOption", {"check", "--fast"}, "unknown option '--fast'"},
        BadInputCase{"RunWithoutFile", {"run"}, "FILE"},
        BadInputCase{"CheckWithoutFile", {"check"}, "FILE"},
        BadInputCase{"RegistersWithoutValue", {"run", "MULTIPLY", "--registers"}, "--registers"},
        BadInputCase{"SizeWithoutValue", {"run", "MULTIPLY", "--size"}, "--size"},
        BadInputCase{"SecondFile", {"run", "MULTIPLY", "extra.orv"}, "extra.orv"},
        BadInputCase{"MissingFile", {"run", "/no/such/file.orv"}, "/no/such/file.orv"},
        BadInputCase{"MissingFileAmongOthers",
                     {"check", "MULTIPLY", "/no/such/file.orv"},
                     "/no/such/file.orv"},
        BadInputCase{"Directory", {"run", ORVANE_CLI_DATA_DIR}, "Is a directory"},
        BadInputCase{"StandardInputTwice", {"check", "-", "-"}, "standard input"},
        BadInputCase{"FileTooLarge", {"run", "HUGE"}, "file too large"},
        BadInputCase{"FileTooLargeAmongOthers", {"check", "MULTIPLY", "HUGE"}, "file too large"},
        BadInputCase{"RegisterNotANumber", {"run", "MULTIPLY", "--registers", "0,6,x"}, "'x'"},
        BadInputCase{"RegisterAboveRange",
                     {"run", "MULTIPLY", "--registers", "0,2147483648"},
                     "'2147483648'"},
        BadInputCase{"RegisterBelowRange",
                     {"run", "MULTIPLY", "--registers", "-2147483649"},
                     "'-2147483649'"},
        BadInputCase{"EmptyRegister", {"run", "MULTIPLY", "--registers", "0,,1"}, "''"},
        BadInputCase{"HexadecimalRegister", {"run", "MULTIPLY", "--registers", "0,0x10"}, "'0x10'"},
        BadInputCase{"RegisterWithSpace", {"run", "MULTIPLY", "--registers", "0, 1"}, "' 1'"},
        BadInputCase{"FractionalRegister", {"run", "MULTIPLY", "--registers", "1.5"}, "'1.5'"},
        BadInputCase{"SizeEmpty", {"run", "MULTIPLY", "--size", ""}, "--size"},
        BadInputCase{"SizeZero", {"run", "MULTIPLY", "--size", "0"}, "--size"},
        BadInputCase{"SizeNegative", {"run", "MULTIPLY", "--size", "-3"}, "--size"},
        BadInputCase{"SizeAboveRange", {"run", "MULTIPLY", "--size", "2147483648"}, "--size"},
        BadInputCase{"MaxStepsEmpty", {"run", "MULTIPLY", "--max-steps", ""}, "--max-steps"},
        BadInputCase{"MaxStepsNegative", {"run", "MULTIPLY", "--max-steps", "-1"}, "--max-steps"},
        BadInputCase{
            "MaxStepsNotANumber", {"run", "MULTIPLY", "--max-steps", "ten"}, "--max-steps"},
        BadInputCase{"MissingPlugin",
                     {"run", "MULTIPLY", "--plugin", "/no/such/orvane_vm.gdextension"},
                     "/no/such/orvane_vm.gdextension"},
        BadInputCase{"NotAPlugin",
                     {"--plugin", ORVANE_CLI_DATA_DIR "/errors.orv", "check", "MULTIPLY"},
                     "errors.orv"}),
    [](const ::testing::TestParamInfo<BadInputCase> &param_info) {
        return std::string(param_info.param.name);
    });

// Both ends of the signed 32-bit range; the values one step beyond are refused in the BadInput
// table. The list is joined to the option by an equals sign here, while other tests pass it as a
// separate word.
TEST(OrvaneVmCli, ExtremeRegisterValuesAreAccepted) {
    const Outcome outcome = run_tool({"run", "-", "--registers=-2147483648,2147483647"}, "SKIP");
    EXPECT_EQ(outcome.status, 0);
    // The counter starts outside the program: the run ends at once.
    EXPECT_EQ(outcome.out, "registers: -2147483648 2147483647\n");
}

// Here --plugin stands before the subcommand; the MissingPlugin case puts it after, so both places
// have to keep working.
TEST(OrvaneVmCli, LoadsThePluginNamedOnTheCommandLine) {
    const Outcome outcome =
        run_tool({"--plugin", kPlugin, "run", example("multiply.orv"), "--registers", "0,6,3,0,1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "registers: 100 6 0 18 1\n");
}

// Every build of the plug-in runs every example program exactly as this build's plug-in does: the
// same standard output, standard error and exit status, byte for byte, for check, run, a traced run
// and runs under a step budget, traced and not.
class EveryBuild : public ::testing::TestWithParam<orvane_test::PluginBuild> {};

// The expected text comes from running this build's plug-in on the same command, not from stored
// results, so a new example program in the folder is covered without an entry here.
TEST_P(EveryBuild, RunsEveryExampleAsThisBuildDoes) {
    // The registers each example's README entry gives; any other file in the folder starts from 0.
    const std::pair<const char *, const char *> registers[] = {
        {"multiply.orv", "0,6,3,0,1"}, {"sum.orv", "0,10"},       {"divide.orv", "0,-17,5"},
        {"fibonacci.orv", "0,10"},     {"factorial.orv", "0,13"}, {"jump_table.orv", "0,2"},
    };
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() == ".orv") {
            files.push_back(entry.path().filename().string());
        }
    }
    // A directory iterator gives no particular order; sorting makes the sequence of runs the same
    // everywhere.
    std::sort(files.begin(), files.end());
    // With no files the loop below would not run at all, and the test would pass without having
    // compared anything.
    ASSERT_FALSE(files.empty());
    for (const std::string &file : files) {
        std::string start = "0";
        for (const auto &entry : registers) {
            if (file == entry.first) {
                start = entry.second;
            }
        }
        // The budget of 7 interrupts longer programs, multiply with its 17 steps for one, so the
        // stopped state and its message are compared too.
        const std::vector<std::vector<std::string>> commands = {
            {"check", example(file)},
            {"run", example(file), "--registers", start},
            {"run", example(file), "--registers", start, "--trace"},
            {"run", example(file), "--registers", start, "--trace", "--max-steps", "7"},
            {"run", example(file), "--registers", start, "--max-steps", "7"},
            {"run", example(file), "--registers", start, "--max-steps", "100000"},
            {"run", "-", "--registers", start},
        };
        for (const std::vector<std::string> &command : commands) {
            SCOPED_TRACE(file + " " + command[0] + " (" + std::to_string(command.size()) +
                         " words)");
            // The file read from standard input gets an extra line that begins with a byte that is
            // never valid UTF-8, so the builds must also agree on decoding and on what they report
            // for it. The line feed in front keeps it apart from the program's last line.
            const std::string input =
                command[1] == "-" ? read_file(example(file)) + "\n\xff/9\n" : "";
            std::vector<std::string> own = {"--plugin", orvane_test::own_build().vm};
            std::vector<std::string> theirs = {"--plugin", GetParam().vm};
            own.insert(own.end(), command.begin(), command.end());
            theirs.insert(theirs.end(), command.begin(), command.end());
            // Both runs use the same words apart from the plug-in path, so a difference in the
            // three checks below comes from the plug-in.
            const Outcome expected = run_tool(own, input);
            const Outcome outcome = run_tool(theirs, input);
            EXPECT_EQ(outcome.status, expected.status);
            EXPECT_EQ(outcome.out, expected.out);
            EXPECT_EQ(outcome.err, expected.err);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OrvaneVmCli, EveryBuild, ::testing::ValuesIn(orvane_test::plugin_builds()),
                         [](const ::testing::TestParamInfo<orvane_test::PluginBuild> &param_info) {
                             return orvane_test::test_name(param_info.param);
                         });

// A plug-in that cannot be loaded is named once in the one-line message, whichever part of the
// load failed.
TEST(OrvaneVmCli, LoadErrorsNameThePluginOnce) {
    const std::string folder = ::testing::TempDir();
    // Writes a plug-in file that names the given library and returns its path. The stream is a
    // temporary, closed at the end of its statement, so the text is on disk before the tool is
    // started.
    const auto write_plugin = [&](const std::string &name, const std::string &library) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "[configuration]\nentry_symbol = \"orvane_vm_library_init\"\n"
                               "compatibility_minimum = \"4.1\"\n[libraries]\n"
                            << orvane_test::own_entries(library);
        return path;
    };
    // The list goes from early to late failures: no such file, a file with other content, a
    // folder, a missing library, and a library path that leads to a text file.
    const std::string plugins[] = {
        "/no/such/orvane_vm.gdextension",
        kData + "/errors.orv",
        kData,
        write_plugin("orvane_vm_cli_no_library.gdextension",
                     "no_such_library" + orvane_test::kLibrarySuffix),
        // A library file that is no library: the engine's message names the library only.
        write_plugin("orvane_vm_cli_not_a_library.gdextension", kData + "/errors.orv"),
    };
    for (const std::string &plugin : plugins) {
        SCOPED_TRACE(plugin);
        const Outcome outcome = run_tool({"--plugin", plugin, "check", example("multiply.orv")});
        EXPECT_EQ(outcome.status, 2);
        // The quotes are part of the search, so the data folder's path does not match inside a
        // longer path that begins with it.
        const size_t first = outcome.err.find("'" + plugin + "'");
        // Has to stop the test: with first at npos, first + 1 would wrap to 0 and the search for a
        // second mention would find nothing and pass.
        ASSERT_NE(first, std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("'" + plugin + "'", first + 1), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    }
}

// A .gdextension file above the engine's cap of 1 MiB is refused with the engine's message, read
// no further than the cap: a sparse file just above it, and an endless one.
TEST(OrvaneVmCli, OversizedPluginFilesAreRefused) {
    const std::string big =
        ::testing::TempDir() + "/orvane_vm_cli_big_" + std::to_string(getpid()) + ".gdextension";
    std::ofstream{big};
    // 2^20 + 1 = 1048577 bytes, the smallest size above the cap.
    std::filesystem::resize_file(big, (uint64_t{1} << 20) + 1);
    // /dev/zero has no end, so a tool that read to the end before checking the size would not
    // return, and run_program would wait with it. The explicit std::string gives both list
    // elements the same type.
    for (const std::string &plugin : {big, std::string("/dev/zero")}) {
        SCOPED_TRACE(plugin);
        const Outcome outcome = run_tool({"--plugin", plugin, "check", example("multiply.orv")});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("orvane-vm: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find("'" + plugin + "' is larger than 1 MiB"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    }
    std::filesystem::remove(big);
}

// Out of memory is one line, "orvane-vm: out of memory" and what ran out, and exit status 2, not
// an abort, an empty result or a success, in a process whose address space is limited to 1 GiB:
// the tool reads an endless input; the machine cannot have 2^31 - 1 registers; the machine has
// 150000000 registers (600 MB) but there is no room for the copy that get_registers returns.
// Before that line the engine may have reported the failed allocation ("ERROR: ... memory ...").
TEST(OrvaneVmCli, OutOfMemoryGetsOneLineAndExitStatusTwo) {
#ifdef ORVANE_CLI_SANITIZED_ADDRESS_SPACE
    // GTEST_SKIP returns from the test, so the code below is still compiled but does not run.
    GTEST_SKIP() << "an address-space limit does not work under this sanitizer";
#endif
    struct Case {
        std::vector<std::string> args;
        std::string line;  // the tool's line, whole or (ending in "...") its start
    };
    // A register takes 4 bytes, so 150000000 of them need 600000000 and a second copy brings that
    // to 1200000000, above the limit of 1073741824. Each set alone would fit, which is what
    // separates these cases from the one with 2147483647 registers.
    const Case cases[] = {
        {{"run", "/dev/zero"}, "orvane-vm: out of memory\n"},
        {{"check", "/dev/zero"}, "orvane-vm: out of memory\n"},
        {{"run", "-", "--size", "2147483647"},
         "orvane-vm: out of memory (OrvaneVirtualMachine.set_registers: Not enough memory for "
         "2147483647 registers)\n"},
        {{"run", "-", "--size", "150000000"}, "orvane-vm: out of memory..."},
        {{"run", "-", "--size", "150000000", "--trace"}, "orvane-vm: out of memory..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[1] + " " + std::to_string(c.args.size()));
        // ulimit -v counts in KiB, so 1048576 is 1 GiB. The word after the script becomes $0 and
        // the rest become $@, which hands over the tool's command with its arguments intact. exec
        // replaces the shell, so the limit applies to the tool and the status that run_program
        // receives is the tool's own.
        std::vector<std::string> argv_text = {
            "/bin/sh", "-c", "ulimit -v 1048576 2>/dev/null || exit 77; exec \"$0\" \"$@\""};
        argv_text.insert(argv_text.end(), kToolCommand.begin(), kToolCommand.end());
        argv_text.insert(argv_text.end(), c.args.begin(), c.args.end());
        const Outcome outcome = run_program(argv_text, "SET 7 /1\n");
        // 77 is the script's own signal that the limit could not be set. The skip ends the whole
        // test, not just this case.
        if (outcome.status == 77) {
            GTEST_SKIP() << "cannot limit the address space here";
        }
        EXPECT_EQ(outcome.status, 2);
        // A traced run prints its table's header before the first step, and nothing more.
        EXPECT_EQ(outcome.out.find("registers:"), std::string::npos) << outcome.out;
        EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'),
                  c.args.back() == "--trace" ? 1 : 0)
            << outcome.out;
        ASSERT_FALSE(outcome.err.empty());
        ASSERT_EQ(outcome.err.back(), '\n');
        // Looks for the line feed before the final one, so that last is the start of the last
        // line. Everything ahead of it belongs to the engine's reports and is checked separately.
        const size_t last = outcome.err.rfind('\n', outcome.err.size() - 2) + 1;  // npos + 1 = 0
        std::istringstream earlier(outcome.err.substr(0, last));
        for (std::string line; std::getline(earlier, line);) {
            EXPECT_EQ(line.rfind("ERROR: ", 0), 0u) << outcome.err;
            // Leaving out the first letter accepts both "Memory" and "memory".
            EXPECT_NE(line.find("emory"), std::string::npos) << outcome.err;
        }
        const std::string tool_line = outcome.err.substr(last);
        // Three dots mark an expected line that is only a beginning; the text before them is
        // compared as a prefix.
        const size_t dots = c.line.find("...");
        if (dots == std::string::npos) {
            EXPECT_EQ(tool_line, c.line);
        } else {
            EXPECT_EQ(tool_line.rfind(c.line.substr(0, dots), 0), 0u) << outcome.err;
        }
    }
}

// Output that cannot be written is an error (exit status 2) whatever the command's own status.
TEST(OrvaneVmCli, WriteErrorOnStandardOutputGetsExitStatusTwo) {
    // Writes to /dev/full fail with ENOSPC, as on a full disk. This only tries to open it for
    // writing, since the device does not exist on every system.
    if (std::FILE *full = std::fopen("/dev/full", "w")) {
        std::fclose(full);
    } else {
        GTEST_SKIP() << "no /dev/full here";
    }
    // The reason is taken from strerror in this process, so the test does not fix the C library's
    // wording.
    const std::string message =
        std::string("orvane-vm: cannot write standard output: ") + std::strerror(ENOSPC) + "\n";
    const std::vector<std::vector<std::string>> cases = {
        {"run", example("multiply.orv"), "--registers", "0,6,3,0,1"},
        {"run", example("multiply.orv"), "--registers", "0,6,3,0,1", "--trace"},
        {"run", kData + "/forever.orv", "--max-steps", "10"},  // exit status 3 otherwise
        {"check", kData + "/errors.orv"},                      // exit status 1 otherwise
        {"--version"},
        {"--help"},
    };
    for (const std::vector<std::string> &args : cases) {
        SCOPED_TRACE(args.back());
        std::vector<std::string> argv_text = kToolCommand;
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        const Outcome outcome = run_program(argv_text, "", "/dev/full");
        EXPECT_EQ(outcome.status, 2);
        // Guards the subtraction below, which would wrap around if the text were shorter than the
        // message.
        ASSERT_GE(outcome.err.size(), message.size()) << outcome.err;
        // Compares the end only, because a command may have written its own message first, such as
        // the notice that the step budget stopped the run.
        EXPECT_EQ(outcome.err.substr(outcome.err.size() - message.size()), message);
    }
}

// Help is searched for a few words, so its text can be reworded freely, while the version line
// must match exactly. ORVANE_VERSION has to be a string literal for the concatenation to compile.
TEST(OrvaneVmCli, HelpAndVersion) {
    const Outcome help = run_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("check"), std::string::npos);
    EXPECT_NE(help.out.find("run"), std::string::npos);
    const Outcome run_help = run_tool({"run", "--help"});
    EXPECT_EQ(run_help.status, 0);
    EXPECT_NE(run_help.out.find("--max-steps"), std::string::npos);
    const Outcome version = run_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "orvane-vm " ORVANE_VERSION "\n");
}

}  // namespace
