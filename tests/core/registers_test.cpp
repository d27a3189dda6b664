// The register file: set_registers, get_registers, get_program_counter, get_program_size.
#include "machine_test_support.hpp"

#include <string>
#include <vector>

namespace {

using namespace orvane_test;
using OrvaneVM::OrvaneVirtualMachine;

TEST(Registers, NewMachineIsEmpty) {
    OrvaneVirtualMachine vm;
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
        OrvaneVirtualMachine vm;
        ASSERT_EQ(utf8(vm.set_registers(2, packed({7, 8}))), "");
        ASSERT_TRUE(lines(vm.parse_source_code(text("SKIP\nSKIP"))).empty());

        const godot::PackedInt32Array callers = packed(c.preloaded);
        EXPECT_EQ(utf8(vm.set_registers(c.size, callers)), c.result) << "size " << c.size;
        EXPECT_EQ(values(vm.get_registers()), c.after) << "size " << c.size;
        EXPECT_EQ(vm.get_program_counter(), c.after[0]) << "size " << c.size;
        EXPECT_EQ(values(callers), c.preloaded) << "size " << c.size << ": caller's list changed";
        EXPECT_EQ(vm.get_program_size(), 2) << "size " << c.size;
    }
}

TEST(Registers, FailedSetOnNewMachineLeavesItUnset) {
    OrvaneVirtualMachine vm;
    ASSERT_TRUE(lines(vm.parse_source_code(text("SKIP"))).empty());
    EXPECT_EQ(utf8(vm.set_registers(0, packed({1}))), "Size must be one or higher");
    EXPECT_TRUE(values(vm.get_registers()).empty());
    EXPECT_EQ(utf8(vm.run_step()), "Registers are not set.");
}

TEST(Registers, PreloadedListIsCopied) {
    OrvaneVirtualMachine vm;
    godot::PackedInt32Array list = packed({1, 2, 3});
    ASSERT_EQ(utf8(vm.set_registers(5, list)), "");
    list.set(0, 99);
    list.append(4);
    EXPECT_EQ(values(vm.get_registers()), (Registers{1, 2, 3, 0, 0}));
}

TEST(Registers, GetRegistersReturnsACopy) {
    OrvaneVirtualMachine vm;
    ASSERT_EQ(utf8(vm.set_registers(3, packed({0, 4, 5}))), "");
    ASSERT_TRUE(lines(vm.parse_source_code(text("ADD /1 /2 /1"))).empty());

    godot::PackedInt32Array copy = vm.get_registers();
    copy.set(0, 77);
    copy.set(1, 78);
    copy.append(79);
    EXPECT_EQ(values(vm.get_registers()), (Registers{0, 4, 5}));
    EXPECT_EQ(vm.get_program_counter(), 0);

    // An earlier copy does not follow the machine either.
    const godot::PackedInt32Array before = vm.get_registers();
    ASSERT_EQ(utf8(vm.run_step()), "");
    EXPECT_EQ(values(before), (Registers{0, 4, 5}));
    EXPECT_EQ(values(vm.get_registers()), (Registers{1, 9, 5}));
}

TEST(Registers, StateAcrossRunsAndParses) {
    OrvaneVirtualMachine vm;
    ASSERT_TRUE(lines(vm.parse_source_code(text("SET 3 /1\nSET 4 /2\nSKIP"))).empty());
    ASSERT_EQ(utf8(vm.set_registers(3, {})), "");
    ASSERT_EQ(utf8(vm.run_all()), "");
    ASSERT_EQ(values(vm.get_registers()), (Registers{4, 3, 4}));

    // A new parse keeps every register, the counter included.
    ASSERT_TRUE(lines(vm.parse_source_code(text("CLR /1\nCLR /2"))).empty());
    EXPECT_EQ(values(vm.get_registers()), (Registers{4, 3, 4}));
    EXPECT_EQ(vm.get_program_size(), 2);

    // New registers keep the program.
    ASSERT_EQ(utf8(vm.set_registers(4, {})), "");
    EXPECT_EQ(values(vm.get_registers()), (Registers{0, 0, 0, 0}));
    EXPECT_EQ(vm.get_program_size(), 2);
}

}  // namespace
