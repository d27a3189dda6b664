// The parse as the parser's rules are written, one line at a time with the line helpers: upper-case
// the text, split it at every line feed, strip each line of code points up to 32, split it at
// spaces dropping empty pieces. Tests compare parse_source_code with it on any text.
#pragma once

#include "orvane_core_test/machine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace orvane_test {

inline std::vector<std::u32string> split(std::u32string_view text, char32_t separator,
                                         bool keep_empty) {
    std::vector<std::u32string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (keep_empty || i > start) {
                pieces.emplace_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return pieces;
}

inline std::u32string strip(std::u32string_view line) {
    while (!line.empty() && line.front() <= U' ') {
        line.remove_prefix(1);
    }
    while (!line.empty() && line.back() <= U' ') {
        line.remove_suffix(1);
    }
    return std::u32string(line);
}

// instruction_to_executable_step on a list of tokens.
inline bool to_step(OrvaneVM::Instruction instruction, const std::vector<std::u32string> &tokens,
                    OrvaneVM::ExecutableStep &step) {
    const std::vector<std::u32string_view> views(tokens.begin(), tokens.end());
    return OrvaneVM::core::instruction_to_executable_step(instruction, views.data(), views.size(),
                                                          step);
}

// The error lines; `steps` receives the program. Upper case is TestCaseMapping's.
inline std::vector<std::u32string> reference_parse(std::u32string_view source,
                                                   std::vector<OrvaneVM::ExecutableStep> &steps) {
    std::vector<std::u32string> errors;
    steps.clear();
    const std::vector<std::u32string> source_lines = split(upper(source), U'\n', true);
    for (std::size_t i = 0; i < source_lines.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i + 1);
        const std::u32string line = strip(source_lines[i]);
        OrvaneVM::ExecutableStep step;
        step.line_number = number;
        if (line.empty()) {
            steps.push_back(step);
            continue;
        }
        const std::vector<std::u32string> tokens = split(line, U' ', false);
        OrvaneVM::Instruction instruction = OrvaneVM::BLANK;
        const char *head = nullptr;
        if (!OrvaneVM::core::string_to_instruction(tokens[0], instruction)) {
            head = "Error: Invalid instruction at line ";
        } else if (!to_step(instruction, tokens, step)) {
            head = "Error: Invalid arguments at line ";
        } else {
            steps.push_back(step);
            continue;
        }
        errors.push_back(text(head + std::to_string(number) + ": {") + line + U"}");
    }
    return errors;
}

}  // namespace orvane_test
