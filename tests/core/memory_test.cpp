// The machine core when memory runs out: set_registers whose register file cannot be had and a
// program too large for the memory left. The core must say so, keep its state, and neither throw
// nor abort.
//
// Each check runs in a child process under an address-space limit that leaves room for ordinary
// work but not for the allocation under test.
#include "orvane_core_test/machine.hpp"

#include <gtest/gtest.h>
#include "orvane_test/address_space_child.hpp"

#include <cstdint>
#include <string>

// Under AddressSanitizer a failed allocation aborts the process unless the allocator may return
// null; only the sanitizer runtime looks this function up.
extern "C" const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using namespace orvane_test;
using OrvaneVM::core::Machine;

// Room for ordinary work, not for the 8 GiB of 2147483647 registers.
constexpr uint64_t HEADROOM = uint64_t{1} << 30;

// The check in the child: what went wrong, or nothing.
std::string too_large_file_in_child() {
    try {
        Machine vm;
        if (!parse(vm, text("SKIP\nSKIP")).empty() || !set_registers(vm, 2, {7, 8}).empty()) {
            return "machine could not be prepared";
        }
        if (!limit_address_space(HEADROOM)) {
            return "could not read or limit the address space";
        }

        const std::string result = set_registers(vm, 2147483647, {});
        if (result != "Not enough memory for 2147483647 registers") {
            return "set_registers did not report the missing memory: \"" + result + "\"";
        }
        if (values(vm.get_registers()) != Registers{7, 8} || vm.get_program_counter() != 7) {
            return "the old register file was not kept";
        }
        if (vm.get_program_size() != 2) {
            return "the program was changed";
        }

        // The machine goes on working within the limit.
        if (!set_registers(vm, 3, {}).empty() || !vm.run_all().empty() ||
            values(vm.get_registers()) != Registers{2, 0, 0}) {
            return "the machine did not work afterwards";
        }
        return "";
    } catch (...) {
        return "an exception left the machine";
    }
}

TEST(SetRegistersMemory, TooLargeFileIsReportedAndChangesNothing) {
    EXPECT_EQ(report_from_child(too_large_file_in_child), "");
}

// 20000001 empty lines: the text takes 80 MB, its program of BLANK steps 400 MB.
constexpr int64_t MANY_LINES = 20000001;
constexpr uint64_t SMALL_HEADROOM = uint64_t{256} << 20;

std::string too_large_program_in_child() {
    Machine vm;
    if (!set_registers(vm, 2, {1, 9}).empty()) {
        return "machine could not be prepared";
    }
    const std::u32string source = text(std::string(static_cast<std::size_t>(MANY_LINES - 1), '\n'));
    if (!limit_address_space(SMALL_HEADROOM)) {
        return "could not read or limit the address space";
    }
    const Lines errors = parse(vm, source);
    if (errors != Lines{"Error: Not enough memory for a program of 20000001 lines"}) {
        return "the missing memory was not reported: " + std::to_string(errors.size()) + " lines";
    }
    if (vm.get_program_size() != 0 || values(vm.get_registers()) != Registers{1, 9}) {
        return "the program was not emptied or the registers changed";
    }
    if (!parse(vm, text("SKIP\nSKIP")).empty() || vm.get_program_size() != 2) {
        return "a small program could not be parsed afterwards";
    }
    return "";
}

TEST(ParseMemory, ProgramTooLargeForTheMemoryLeftIsReported) {
    EXPECT_EQ(report_from_child(too_large_program_in_child), "");
}

}  // namespace
