// Helpers for tests of the machine core: UTF-8 in and out, the parser's error lines as a list, a
// case mapping for a few letters beyond ASCII, and the machine's state as plain data.
#pragma once

#include "orvane_vm_core/machine.hpp"
#include "orvane_vm_core/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace orvane_test {

using OrvaneVM::core::Machine;
using OrvaneVM::core::MessageText;
using Registers = std::vector<int32_t>;
using Lines = std::vector<std::string>;
// instruction, operand_a, operand_b, operand_c, line_number
using StepFields = std::array<int32_t, 5>;

// UTF-8 bytes as code points (the core's decoder: each invalid sequence reads as U+FFFD, NUL bytes
// are kept).
inline std::u32string text(std::string_view utf8) {
    OrvaneVM::core::TextBuffer buffer;
    if (!OrvaneVM::core::decode_utf8(utf8, buffer)) {
        throw std::bad_alloc();
    }
    return std::u32string(buffer.data(), buffer.size());
}

// Code points as UTF-8 bytes (a code point that has no encoding is written as U+FFFD).
inline std::string utf8(std::u32string_view text) {
    OrvaneVM::FlatArray<char> bytes;
    if (!OrvaneVM::core::encode_utf8(text, bytes)) {
        throw std::bad_alloc();
    }
    return std::string(bytes.data(), bytes.size());
}

inline std::string utf8(const MessageText &message) {
    return std::string(message.view());
}

// Upper case as a full mapping gives it for ASCII and a few letters beyond it, among them two that
// map into ASCII (long s to S, dotless i to I).
class TestCaseMapping final : public OrvaneVM::core::CaseMapping {
public:
    static char32_t upper(char32_t c) {
        if (c >= U'a' && c <= U'z') {
            return c - (U'a' - U'A');
        }
        switch (c) {
            case U'\u017F':  // LATIN SMALL LETTER LONG S
                return U'S';
            case U'\u0131':  // LATIN SMALL LETTER DOTLESS I
                return U'I';
            case U'\u00E9':  // e with acute
                return U'\u00C9';
            case U'\u00E0':  // a with grave
                return U'\u00C0';
            case U'\u03B1':  // GREEK SMALL LETTER ALPHA
                return U'\u0391';
            case U'\u01C5':  // a title-case digraph and its small form
            case U'\u01C6':
                return U'\u01C4';
            case U'\U00010428':  // DESERET SMALL LETTER LONG I
                return U'\U00010400';
            default:
                return c;
        }
    }
    bool to_upper(std::u32string_view in, OrvaneVM::core::TextBuffer &out) const override {
        out.clear();
        if (!out.reserve(in.size())) {
            return false;
        }
        for (const char32_t c : in) {
            out.push_back(upper(c));
        }
        return true;
    }
};

inline std::u32string upper(std::u32string_view in) {
    std::u32string out;
    for (const char32_t c : in) {
        out.push_back(TestCaseMapping::upper(c));
    }
    return out;
}

// The error lines, as UTF-8.
class LineList final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view line) override { lines.push_back(utf8(line)); }
    void clear() override { lines.clear(); }
    Lines lines;
};

// The error lines, as code points.
class CodePointLineList final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view line) override { lines.emplace_back(line); }
    void clear() override { lines.clear(); }
    std::vector<std::u32string> lines;
};

inline Lines parse(Machine &machine, std::u32string_view source) {
    static const TestCaseMapping case_mapping;
    LineList errors;
    machine.parse_source_code(source, errors, case_mapping);
    return errors.lines;
}

inline std::string set_registers(Machine &machine, int32_t size, const Registers &values) {
    return utf8(machine.set_registers(size, values.data(), values.size()));
}

inline Registers values(const OrvaneVM::core::RegisterFile &registers) {
    return Registers(registers.data(), registers.data() + registers.size());
}

inline StepFields fields(const OrvaneVM::ExecutableStep &step) {
    return {static_cast<int32_t>(step.instruction), step.operand_a, step.operand_b, step.operand_c,
            step.line_number};
}

inline std::vector<StepFields> program_fields(const Machine &machine) {
    std::vector<StepFields> result;
    for (const OrvaneVM::ExecutableStep &step : machine.program()) {
        result.push_back(fields(step));
    }
    return result;
}

}  // namespace orvane_test
