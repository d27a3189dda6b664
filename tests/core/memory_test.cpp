// The machine when memory runs out: set_registers whose register file cannot be had, a program too
// large for the memory left, and a copy of the registers that cannot be made. The machine must say
// so (or hand back an empty copy), keep its state, and neither throw nor abort.
//
// Each check runs in a child process under an address-space limit that leaves room for ordinary
// work but not for the allocation under test.
#include "machine_test_support.hpp"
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
using OrvaneVM::OrvaneVirtualMachine;

// Room for ordinary work, not for the 8 GiB of 2147483647 registers.
constexpr uint64_t HEADROOM = uint64_t{1} << 30;

// The check in the child: what went wrong, or nothing.
std::string too_large_file_in_child() {
    try {
        OrvaneVirtualMachine vm;
        if (!vm.parse_source_code(text("SKIP\nSKIP")).is_empty() ||
            !vm.set_registers(2, packed({7, 8})).is_empty()) {
            return "machine could not be prepared";
        }
        if (!limit_address_space(HEADROOM)) {
            return "could not read or limit the address space";
        }

        const std::string result = utf8(vm.set_registers(2147483647, {}));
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
        if (!vm.set_registers(3, {}).is_empty() || !vm.run_all().is_empty() ||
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
    OrvaneVirtualMachine vm;
    if (!vm.set_registers(2, packed({1, 9})).is_empty()) {
        return "machine could not be prepared";
    }
    const godot::String source = text(std::string(static_cast<std::size_t>(MANY_LINES - 1), '\n'));
    if (!limit_address_space(SMALL_HEADROOM)) {
        return "could not read or limit the address space";
    }
    const Lines errors = lines(vm.parse_source_code(source));
    if (errors != Lines{"Error: Not enough memory for a program of 20000001 lines"}) {
        return "the missing memory was not reported: " + std::to_string(errors.size()) + " lines";
    }
    if (vm.get_program_size() != 0 || values(vm.get_registers()) != Registers{1, 9}) {
        return "the program was not emptied or the registers changed";
    }
    if (!vm.parse_source_code(text("SKIP\nSKIP")).is_empty() || vm.get_program_size() != 2) {
        return "a small program could not be parsed afterwards";
    }
    return "";
}

TEST(ParseMemory, ProgramTooLargeForTheMemoryLeftIsReported) {
    EXPECT_EQ(report_from_child(too_large_program_in_child), "");
}

// 100000000 registers: 400 MB of address space for the file, which calloc leaves uncommitted.
std::string copy_of_large_file_in_child() {
    OrvaneVirtualMachine vm;
    if (!vm.set_registers(100000000, packed({5})).is_empty()) {
        return "the register file could not be had before the limit";
    }
    if (!limit_address_space(SMALL_HEADROOM)) {
        return "could not read or limit the address space";
    }
    if (!vm.get_registers().is_empty()) {
        return "a copy that cannot fit was not handed back empty";
    }
    if (vm.get_program_counter() != 5 || !vm.set_registers(2, packed({3, 4})).is_empty() ||
        values(vm.get_registers()) != Registers{3, 4}) {
        return "the machine did not work afterwards";
    }
    return "";
}

TEST(GetRegistersMemory, CopyThatCannotBeMadeComesBackEmpty) {
    EXPECT_EQ(report_from_child(copy_of_large_file_in_child), "");
}

}  // namespace
