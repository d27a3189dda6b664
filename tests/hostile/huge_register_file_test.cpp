// set_registers with sizes whose register file cannot be obtained: up to 2147483647 registers, 8
// GiB in one block. Each case runs in a child process whose address space is limited to what it
// already uses plus a little, so the allocation fails for certain and nothing is ever committed;
// the child reports the returned text and the machine's state through a pipe.
#include "orvane_core_test/machine.hpp"
#include "orvane_test/address_space_child.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Under AddressSanitizer a failed allocation must come back as a null pointer (and so as
// std::bad_alloc), as it does with the plain allocator, instead of ending the process.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using orvane_test::Machine;

constexpr uint64_t HEADROOM = 256ull << 20;

// What the child sees: the text of set_registers, then the registers and the program size after it.
std::string attempt(int32_t size) {
    Machine machine;
    orvane_test::parse(machine, U"SKIP\nSKIP");
    orvane_test::set_registers(machine, 3, {4, 5, 6});

    if (!orvane_test::limit_address_space(HEADROOM)) {
        return "could not limit the address space";
    }
    std::string report = orvane_test::set_registers(machine, size, {1}) + " |";
    for (const int32_t value : orvane_test::values(machine.get_registers())) {
        report += " " + std::to_string(value);
    }
    return report + " | " + std::to_string(machine.get_program_size());
}

class HugeRegisterFile : public ::testing::TestWithParam<int32_t> {};

TEST_P(HugeRegisterFile, IsRefusedWithAClearTextAndTheOldRegistersStay) {
    const int32_t size = GetParam();
    EXPECT_EQ(orvane_test::report_from_child([size] { return attempt(size); }),
              "Not enough memory for " + std::to_string(size) + " registers | 4 5 6 | 2");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeRegisterFile,
                         ::testing::Values(2147483647, 1073741824, 268435456));

}  // namespace
