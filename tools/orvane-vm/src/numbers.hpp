// Strict parsing of the numbers given on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane_cli {

// A decimal 32-bit signed integer: an optional sign, then one or more digits, in range, nothing
// else.
std::optional<int32_t> parse_int32(const std::string &text);

// A decimal count from 0 to 2^63 - 1: digits only (a leading "+" is accepted), nothing else.
std::optional<uint64_t> parse_count(const std::string &text);

// A comma-separated list of 32-bit integers, e.g. "0,6,3,0,1". The empty text is the empty list.
// On failure, *bad_item is the first item that is not a 32-bit integer.
std::optional<std::vector<int32_t>> parse_int32_list(const std::string &text,
                                                     std::string *bad_item);

}  // namespace orvane_cli
