// set_registers when the register file cannot be had: the machine must say so in its text, keep
// the old register file and the program, and neither throw nor abort.
//
// The test runs the call in a child process under an address-space limit that leaves room for
// ordinary work but not for the 8 GiB that 2147483647 registers need.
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

}  // namespace
