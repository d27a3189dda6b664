// Small helpers shared by the machine core tests: conversions between the engine value types and
// plain std types, so that expectations read as data and failures print readable values.
#pragma once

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
    const CharString bytes = text.utf8();
    *os << '"' << std::string(bytes.get_data(), static_cast<std::size_t>(bytes.length())) << '"';
}
}  // namespace godot

namespace orvane_test {

using Registers = std::vector<int32_t>;
using Lines = std::vector<std::string>;
// instruction, operand_a, operand_b, operand_c, line_number
using StepFields = std::array<int32_t, 5>;

// Text from UTF-8 bytes (a `const char *` converts as Latin-1, which is not what a test means).
inline godot::String text(const std::string &utf8) {
    return godot::String::utf8(utf8.data(), static_cast<int64_t>(utf8.size()));
}

inline std::string utf8(const godot::String &value) {
    const godot::CharString bytes = value.utf8();
    return std::string(bytes.get_data(), static_cast<std::size_t>(bytes.length()));
}

inline Lines lines(const godot::PackedStringArray &list) {
    Lines result;
    for (int64_t i = 0; i < list.size(); ++i) {
        result.push_back(utf8(list[i]));
    }
    return result;
}

inline Registers values(const godot::PackedInt32Array &list) {
    Registers result;
    for (int64_t i = 0; i < list.size(); ++i) {
        result.push_back(list[i]);
    }
    return result;
}

inline godot::PackedInt32Array packed(const Registers &list) {
    godot::PackedInt32Array result;
    for (int32_t value : list) {
        result.append(value);
    }
    return result;
}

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
