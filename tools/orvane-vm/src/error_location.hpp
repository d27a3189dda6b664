// Where an error line of the machine points: the tool prints each one after "FILE:LINE: ", as
// compilers do, so that editors can jump to the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvane_cli {

// The source line a machine text names: the number after its first "at line" ("Error: Invalid
// arguments at line 4: {...}", "Execution failed at line: 5 with error: ..."); nothing when it
// names none.
std::optional<uint64_t> line_named(const std::string &machine_text);

// "FILE:LINE: TEXT" when the text names a line, else "FILE: TEXT".
std::string located(const std::string &file, const std::string &machine_text);

}  // namespace orvane_cli
