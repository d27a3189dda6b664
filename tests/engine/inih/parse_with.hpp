// One parse of an INI text, as the calls of its handler and its result, by inih's package or by
// the host's stand-in (platform/engine/inih_fallback), each in a unit of its own: both name their
// entry ini_parse_string.
#pragma once

#include <string>

namespace orvane_inih_test {

// "[section] name = value" per handler call, one a line, then "result N".
std::string parse_with_package(const std::string &p_text);
std::string parse_with_fallback(const std::string &p_text);

}  // namespace orvane_inih_test
