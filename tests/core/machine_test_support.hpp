// Small helpers shared by the machine core tests: the conversions of orvane_test/conversions.hpp,
// readable failure messages for engine texts, and the fields of assembled steps.
#pragma once

#include "orvane_test/conversions.hpp"
#include "orvane_virtual_machine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace godot {
// Lets GoogleTest print engine texts in failure messages.
inline void PrintTo(const String &text, std::ostream *os) {
    *os << '"' << orvane_test::utf8(text) << '"';
}
}  // namespace godot

namespace orvane_test {

using Registers = std::vector<int32_t>;
using Lines = std::vector<std::string>;
// instruction, operand_a, operand_b, operand_c, line_number
using StepFields = std::array<int32_t, 5>;

inline StepFields fields(const OrvaneVM::ExecutableStep &step) {
    return {static_cast<int32_t>(step.instruction), step.operand_a, step.operand_b, step.operand_c,
            step.line_number};
}

inline std::vector<StepFields> program_fields(const OrvaneVM::OrvaneVirtualMachine &vm) {
    std::vector<StepFields> result;
    for (const OrvaneVM::ExecutableStep &step : vm.get_program()) {
        result.push_back(fields(step));
    }
    return result;
}

}  // namespace orvane_test
