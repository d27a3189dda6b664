// Reading a program file (or standard input) the way the tool hands it to the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane_cli {

struct SourceFile {
    // The name used in messages: the path as given, or "<stdin>" for "-".
    std::string display_name;
    // The whole text, decoded from UTF-8 as the engine decodes it; each invalid sequence became
    // U+FFFD.
    std::u32string text;
    // Where each line of the text starts (line N at line_starts[N - 1]); a line runs to the next
    // line feed. Offsets rather than copies: a program of short lines costs 8 bytes a line here.
    std::vector<size_t> line_starts;

    size_t line_count() const { return line_starts.size(); }
    // Line `index` (0-based) without the surrounding whitespace and control characters that the
    // machine ignores as well.
    std::u32string_view line(size_t index) const;
};

// Reads `path`, or standard input when it is "-". On failure returns nothing and sets *error to a
// one-line reason; throws OutOfMemory (or std::bad_alloc) when memory ran out instead.
std::optional<SourceFile> read_source(const std::string &path, std::string *error);

// The highest register number that an operand of the text names ("/N", with N reduced to 32 bits
// as the machine does), when the text names one that is not negative.
std::optional<int32_t> highest_register_named(const SourceFile &source);

// The UTF-8 bytes of a text.
std::string to_utf8(std::u32string_view text);

}  // namespace orvane_cli
