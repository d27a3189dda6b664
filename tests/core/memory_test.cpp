// set_registers when the register file cannot be had: the machine must say so in its text, keep
// the old register file and the program, and neither throw nor abort.
//
// The test runs the call in a child process under an address-space limit that leaves room for
// ordinary work but not for the 8 GiB that 2147483647 registers need.
#include "machine_test_support.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// Under AddressSanitizer a failed allocation aborts the process unless the allocator may return
// null; only the sanitizer runtime looks this function up.
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using namespace orvane_test;
using OrvaneVM::OrvaneVirtualMachine;

// Current virtual size of this process in bytes, or 0 when it cannot be read.
rlim_t current_virtual_size() {
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long long pages = 0;
    const int read = std::fscanf(statm, "%llu", &pages);
    std::fclose(statm);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (read != 1 || page_size <= 0) {
        return 0;
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(page_size);
}

// Exit codes of the child.
enum Outcome : int {
    PASSED = 0,
    NO_LIMIT = 10,
    SETUP_FAILED,
    WRONG_TEXT,
    REGISTERS_CHANGED,
    PROGRAM_CHANGED,
    MACHINE_BROKEN,
    EXCEPTION,
};

int run_in_child() {
    try {
        OrvaneVirtualMachine vm;
        if (!vm.parse_source_code(text("SKIP\nSKIP")).is_empty() ||
            !vm.set_registers(2, packed({7, 8})).is_empty()) {
            return SETUP_FAILED;
        }

        const rlim_t now = current_virtual_size();
        if (now == 0) {
            return NO_LIMIT;
        }
        const rlim_t limit = now + (rlim_t{1} << 30);
        const struct rlimit address_space = {limit, limit};
        if (setrlimit(RLIMIT_AS, &address_space) != 0) {
            return NO_LIMIT;
        }

        const std::string result = utf8(vm.set_registers(2147483647, {}));
        if (result != "Not enough memory for 2147483647 registers") {
            std::fprintf(stderr, "set_registers returned \"%s\"\n", result.c_str());
            return WRONG_TEXT;
        }
        if (values(vm.get_registers()) != Registers{7, 8} || vm.get_program_counter() != 7) {
            return REGISTERS_CHANGED;
        }
        if (vm.get_program_size() != 2) {
            return PROGRAM_CHANGED;
        }

        // The machine goes on working within the limit.
        if (!vm.set_registers(3, {}).is_empty() || !vm.run_all().is_empty() ||
            values(vm.get_registers()) != Registers{2, 0, 0}) {
            return MACHINE_BROKEN;
        }
        return PASSED;
    } catch (...) {
        return EXCEPTION;
    }
}

TEST(SetRegistersMemory, TooLargeFileIsReportedAndChangesNothing) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1) << "fork failed";
    if (child == 0) {
        _exit(run_in_child());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "child killed by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    switch (WEXITSTATUS(status)) {
        case PASSED:
            break;
        case NO_LIMIT:
            FAIL() << "could not read or limit the address space";
        case SETUP_FAILED:
            FAIL() << "machine could not be prepared";
        case WRONG_TEXT:
            FAIL() << "set_registers did not report the missing memory (text on stderr)";
        case REGISTERS_CHANGED:
            FAIL() << "the old register file was not kept";
        case PROGRAM_CHANGED:
            FAIL() << "the program was changed";
        case MACHINE_BROKEN:
            FAIL() << "the machine did not work afterwards";
        case EXCEPTION:
            FAIL() << "an exception left the machine";
        default:
            FAIL() << "child exited with " << WEXITSTATUS(status);
    }
}

}  // namespace
