// Reading a program file (or standard input) the way the tool hands it to the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane_cli {

struct SourceFile {
    // The name used in messages: the path as given, or "<stdin>" for "-".
    std::string display_name;
    // The whole text, decoded from UTF-8 as the engine decodes it; each invalid sequence became
    // U+FFFD.
    std::u32string text;
    // The text split at line feeds (line N is lines[N - 1]), each without the surrounding
    // whitespace and control characters that the machine ignores as well.
    std::vector<std::u32string> lines;
};

// Reads `path`, or standard input when it is "-". On failure returns nothing and sets *error to a
// one-line reason; throws OutOfMemory (or std::bad_alloc) when memory ran out instead.
std::optional<SourceFile> read_source(const std::string &path, std::string *error);

// The highest register number that an operand of the text names ("/N", with N reduced to 32 bits
// as the machine does), when the text names one that is not negative.
std::optional<int32_t> highest_register_named(const SourceFile &source);

// The UTF-8 bytes of a text.
std::string to_utf8(const std::u32string &text);

}  // namespace orvane_cli
