// The register file: set_registers, get_registers, get_program_counter, get_program_size.
#include "orvane_core_test/machine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace orvane_test;
using OrvaneVM::core::Machine;

TEST(Registers, NewMachineIsEmpty) {
    Machine vm;
    EXPECT_TRUE(values(vm.get_registers()).empty());
    EXPECT_EQ(vm.get_program_size(), 0);
    EXPECT_EQ(vm.get_program_counter(), 0);  // no register file: nothing is read
}

TEST(Registers, SetRegistersCases) {
    struct Case {
        int32_t size;
        Registers preloaded;
        std::string result;
        Registers after;  // starting from registers 7, 8
    };
    // The size argument alone decides the length: a short list is padded with zeros and a long one
    // cut, so {1, 2, 3, 4} at size 2 gives {1, 2}. A size below one changes nothing, whatever the
    // list holds.
    const std::vector<Case> cases = {
        {3, {}, "", {0, 0, 0}},
        {3, {5}, "", {5, 0, 0}},
        {2, {1, 2, 3, 4}, "", {1, 2}},
        {1, {-7}, "", {-7}},
        {4, {INT32_MIN, INT32_MAX}, "", {INT32_MIN, INT32_MAX, 0, 0}},
        {0, {1, 2}, "Size must be one or higher", {7, 8}},
        {-3, {}, "Size must be one or higher", {7, 8}},
        {INT32_MIN, {1}, "Size must be one or higher", {7, 8}},
    };
    for (const Case &c : cases) {
        Machine vm;
        ASSERT_EQ(set_registers(vm, 2, {7, 8}), "");
        ASSERT_TRUE(parse(vm, text("SKIP\nSKIP")).empty());

        const Registers callers = c.preloaded;
        EXPECT_EQ(set_registers(vm, c.size, callers), c.result) << "size " << c.size;
        EXPECT_EQ(values(vm.get_registers()), c.after) << "size " << c.size;
        // Register 0 doubles as the program counter, so the first preloaded value also sets the
        // counter, and a negative one such as -7 is accepted here.
        EXPECT_EQ(vm.get_program_counter(), c.after[0]) << "size " << c.size;
        EXPECT_EQ(callers, c.preloaded) << "size " << c.size << ": caller's list changed";
        EXPECT_EQ(vm.get_program_size(), 2) << "size " << c.size;
    }
}

// The program is loaded first, so the missing registers are what run_step has to complain about: a
// refused size must not leave a half-made register file behind.
TEST(Registers, FailedSetOnNewMachineLeavesItUnset) {
    Machine vm;
    ASSERT_TRUE(parse(vm, text("SKIP")).empty());
    EXPECT_EQ(set_registers(vm, 0, {1}), "Size must be one or higher");
    EXPECT_TRUE(values(vm.get_registers()).empty());
    EXPECT_EQ(utf8(vm.run_step()), "Registers are not set.");
}

TEST(Registers, PreloadedListIsCopied) {
    Machine vm;
    Registers list = {1, 2, 3};
    ASSERT_EQ(set_registers(vm, 5, list), "");
    list[0] = 99;
    list.push_back(4);
    EXPECT_EQ(values(vm.get_registers()), (Registers{1, 2, 3, 0, 0}));
}

TEST(Registers, GetRegistersIsTheFileItself) {
    Machine vm;
    ASSERT_EQ(set_registers(vm, 3, {0, 4, 5}), "");
    // 4 + 5 = 9 goes into register 1, the last operand, and the counter in register 0 moves from 0
    // to 1, which gives {1, 9, 5}.
    ASSERT_TRUE(parse(vm, text("ADD /1 /2 /1")).empty());

    // The view follows the machine; a copy taken from it does not.
    const OrvaneVM::core::RegisterFile &file = vm.get_registers();
    const Registers before = values(file);
    ASSERT_EQ(utf8(vm.run_step()), "");
    EXPECT_EQ(before, (Registers{0, 4, 5}));
    EXPECT_EQ(values(file), (Registers{1, 9, 5}));
    EXPECT_EQ(file.program_counter(), 1);
}

TEST(Registers, StateAcrossRunsAndParses) {
    Machine vm;
    ASSERT_TRUE(parse(vm, text("SET 3 /1\nSET 4 /2\nSKIP")).empty());
    ASSERT_EQ(set_registers(vm, 3, {}), "");
    // The two SET steps take the counter from 0 to 2 and SKIP adds two, so it ends at 4, past the
    // end of the three-step program.
    ASSERT_EQ(utf8(vm.run_all()), "");
    ASSERT_EQ(values(vm.get_registers()), (Registers{4, 3, 4}));

    // A new parse keeps every register, the counter included.
    ASSERT_TRUE(parse(vm, text("CLR /1\nCLR /2")).empty());
    // The counter is still 4, beyond the new two-step program, so a run would not begin at its
    // first step until register 0 is set back, as set_registers does below by filling the file
    // with zeros.
    EXPECT_EQ(values(vm.get_registers()), (Registers{4, 3, 4}));
    EXPECT_EQ(vm.get_program_size(), 2);

    // New registers keep the program.
    ASSERT_EQ(set_registers(vm, 4, {}), "");
    EXPECT_EQ(values(vm.get_registers()), (Registers{0, 0, 0, 0}));
    EXPECT_EQ(vm.get_program_size(), 2);
}

}  // namespace
