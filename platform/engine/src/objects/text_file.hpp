// Reading a whole text file, capped in size.
#pragma once

#include <cstddef>
#include <string>

namespace orvane {
namespace engine {
namespace internal {

// Reads the file at p_path into *r_text, at most p_max_bytes of it: *r_too_large tells when there
// is more (a character device such as /dev/zero never ends). Returns "" or what went wrong
// ("no such file.", "it is a folder.", "the file cannot be read (...).");
// throws std::bad_alloc when memory is refused, also when the system refuses to open the file for
// want of memory.
std::string read_text_file(const std::string &p_path, size_t p_max_bytes, std::string *r_text,
                           bool *r_too_large);

}  // namespace internal
}  // namespace engine
}  // namespace orvane
