// How a program of this build runs where the tests run: as it is, or behind the emulator of a
// cross build (CMAKE_CROSSCOMPILING_EMULATOR, qemu-aarch64 for an arm64 build on x86_64), which the
// build hands in as ORVANE_TEST_EMULATOR: the emulator and its options separated by ',', or "".
#pragma once

#include <string>
#include <vector>

#if !defined(ORVANE_TEST_EMULATOR)
#error "link the target orvane_test_support for the build's emulator"
#endif

namespace orvane_test {

// p_command (a program of this build first, then its arguments) behind the emulator, if any.
inline std::vector<std::string> emulated(const std::vector<std::string> &p_command) {
    std::vector<std::string> command;
    const std::string emulator = ORVANE_TEST_EMULATOR;
    size_t start = 0;
    while (start < emulator.size()) {
        size_t end = emulator.find(',', start);
        if (end == std::string::npos) {
            end = emulator.size();
        }
        if (end > start) {
            command.push_back(emulator.substr(start, end - start));
        }
        start = end + 1;
    }
    command.insert(command.end(), p_command.begin(), p_command.end());
    return command;
}

}  // namespace orvane_test
