// Counts the bytes held through the global operator new of this binary, so that a benchmark can
// report the peak memory an operation needed beyond what it started and ended with.
#pragma once

#include <cstddef>

namespace orvane_bench {

// Bytes currently held through operator new.
std::size_t allocated_bytes();

// Highest value of allocated_bytes() since the last reset_peak_bytes().
std::size_t peak_bytes();

// Starts a new peak at the current value.
void reset_peak_bytes();

}  // namespace orvane_bench
