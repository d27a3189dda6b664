// Checks that must see an allocation fail: run in a child process whose address space is limited to
// what it already uses plus some headroom, so that a huge allocation fails for certain and nothing
// is ever committed, while the test process itself stays unlimited.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvane_test {

// The virtual size of this process in bytes (first field of /proc/self/statm, in pages); 0 when it
// cannot be read.
uint64_t virtual_size();

// Limits the address space of this process to its virtual size now plus `headroom` bytes. False
// when the size cannot be read or the limit cannot be set. Meant for the child of
// `report_from_child`.
bool limit_address_space(uint64_t headroom);

// Runs `check` in a child process and returns the text it returned, sent back through a pipe. A
// child that throws, or does not end normally, adds a note saying so, so that such a report never
// equals what a passing check returns.
std::string report_from_child(const std::function<std::string()> &check);

}  // namespace orvane_test
