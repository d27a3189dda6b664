/*
 * Lays out an execution trace as text columns of fixed width. The constructor scans the whole
 * source once to settle the widths, and the header and rows pad to them, so a row can be printed
 * without knowing later ones. The table holds only a reference to the source and rows read their
 * line from it, so the source must outlive the table.
 */
#include "trace_table.hpp"

#include "source_file.hpp"

#include <algorithm>

namespace orvane_cli {

namespace {

constexpr const char *kGap = "  ";

// Starts at 1 so that 0 counts as one digit; 1000 is divided three times and gives 4.
size_t digits(uint64_t value) {
    size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

std::string pad_left(const std::string &text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string join_registers(const std::vector<int32_t> &registers) {
    std::string text;
    for (size_t i = 0; i < registers.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += std::to_string(registers[i]);
    }
    return text;
}

TraceTable::TraceTable(uint64_t max_steps, const SourceFile &source) : source_(source) {
    // Without a budget the call column holds six digits before it pushes the row to the right.
    call_width_ = max_steps > 0 ? std::max<size_t>(4, digits(max_steps)) : 6;
    const uint64_t count = source.line_count();
    // Positions start at 0; the check keeps an empty source from wrapping to a huge unsigned
    // number.
    position_width_ = std::max<size_t>(8, digits(count > 0 ? count - 1 : 0));
    line_width_ = std::max<size_t>(4, digits(count));
    source_width_ = 6;
    for (size_t index = 0; index < source.line_count(); ++index) {
        source_width_ = std::max(source_width_, source.line(index).size());
    }
}

std::string TraceTable::header() const {
    std::string source = "source";
    source.resize(source_width_, ' ');
    return pad_left("call", call_width_) + kGap + pad_left("position", position_width_) + kGap +
           pad_left("line", line_width_) + kGap + source + kGap + "registers\n";
}

std::string TraceTable::row(uint64_t call, int64_t position,
                            const std::vector<int32_t> &registers) const {
    // In a program that assembled without errors, position p holds source line p + 1.
    std::string line_number;
    std::u32string_view source;
    // A position outside the source leaves the line and source cells blank.
    if (position >= 0 && static_cast<uint64_t>(position) < source_.line_count()) {
        line_number = std::to_string(position + 1);
        source = source_.line(static_cast<size_t>(position));
    }
    // Counted in code points, like the column width: "é" is one here but two bytes in UTF-8, so
    // padding by bytes would fall short.
    const size_t source_length = source.size();
    std::string padded_source = to_utf8(source);
    if (source_length < source_width_) {
        padded_source.append(source_width_ - source_length, ' ');
    }
    return pad_left(std::to_string(call), call_width_) + kGap +
           pad_left(std::to_string(position), position_width_) + kGap +
           pad_left(line_number, line_width_) + kGap + padded_source + kGap +
           join_registers(registers) + "\n";
}

}  // namespace orvane_cli
