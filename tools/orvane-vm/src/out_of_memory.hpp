// Running out of memory, wherever it shows: an allocation of the tool's own (std::bad_alloc), the
// engine stand-in's sticky flag, a machine text that says so, a system call or library function
// that reports ENOMEM. Every such path ends the tool with one line, "orvane-vm: out of memory"
// and what it was doing, and exit status 2.
#pragma once

#include <new>
#include <string>
#include <system_error>

namespace orvane_cli {

// Memory ran out. `context` follows "out of memory" in the tool's message (" while loading the
// plug-in", " (OrvaneVirtualMachine.run_all: Not enough memory ...)"), or is empty.
struct OutOfMemory {
    std::string context;
};

// Throws std::bad_alloc for an error code that stands for a failed allocation (ENOMEM): the
// std::filesystem functions that take an error_code report std::bad_alloc that way, which is no
// answer about the file.
inline void throw_if_out_of_memory(const std::error_code &error) {
    if (error == std::errc::not_enough_memory) {
        throw std::bad_alloc();
    }
}

// True for a machine text that says memory ran out: "Not enough memory ..." (set_registers, a
// run) or "Error: Not enough memory ..." (an error line of parse_source_code).
inline bool says_out_of_memory(const std::string &machine_text) {
    return machine_text.rfind("Not enough memory", 0) == 0 ||
           machine_text.rfind("Error: Not enough memory", 0) == 0;
}

// True for a message of the engine stand-in or an error line of the plug-in that names running
// out of memory as the cause ("...: out of memory", "Out of memory: ...", godot-cpp's "Unable to
// allocate memory for extension callbacks."). Allocates nothing.
inline bool blames_memory(const std::string &message) {
    return message.find("out of memory") != std::string::npos ||
           message.find("Out of memory") != std::string::npos ||
           message.find("allocate memory") != std::string::npos;
}

}  // namespace orvane_cli
