/*
 * Scans past the marker, one optional colon and any spaces to the digits, and puts their number
 * between file name and text; without a usable number the file name stands alone.
 */
#include "error_location.hpp"

#include <cstddef>
#include <cstdint>

namespace orvane_cli {

std::optional<uint64_t> line_named(const std::string &machine_text) {
    static const std::string marker = "at line";
    const std::size_t found = machine_text.find(marker);
    if (found == std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = found + marker.size();
    if (at < machine_text.size() && machine_text[at] == ':') {
        ++at;
    }
    while (at < machine_text.size() && machine_text[at] == ' ') {
        ++at;
    }
    uint64_t line = 0;
    std::size_t digits = 0;
    for (; at < machine_text.size() && machine_text[at] >= '0' && machine_text[at] <= '9'; ++at) {
        // Keeps line * 10 + 9 within 64 bits, so the next digit cannot wrap; a number past this
        // bound counts as no line.
        if (line > (UINT64_MAX - 9) / 10) {
            return std::nullopt;
        }
        line = line * 10 + static_cast<uint64_t>(machine_text[at] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return line;
}

std::string located(const std::string &file, const std::string &machine_text) {
    const std::optional<uint64_t> line = line_named(machine_text);
    return file + (line ? ":" + std::to_string(*line) : std::string()) + ": " + machine_text;
}

}  // namespace orvane_cli
