// The rows that `run --trace` prints: one per step, in columns that stay aligned while they stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane_cli {

struct SourceFile;

// "registers: R0 R1 ..." without the prefix: the values in decimal, separated by single spaces.
std::string join_registers(const std::vector<int32_t> &registers);

class TraceTable {
public:
    // The widths are fixed up front from what is known before the run: the step budget (0 when
    // there is none), the program's source lines and so the highest position and line number.
    TraceTable(uint64_t max_steps, const SourceFile &source);

    std::string header() const;
    std::string row(uint64_t call, int64_t position, const std::vector<int32_t> &registers) const;

private:
    const SourceFile &source_;
    size_t call_width_;
    size_t position_width_;
    size_t line_width_;
    size_t source_width_;
};

}  // namespace orvane_cli
