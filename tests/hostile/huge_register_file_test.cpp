// set_registers with sizes whose register file cannot be obtained: up to 2147483647 registers, 8
// GiB in one block. Each case runs in a child process whose address space is limited to what it
// already uses plus a little, so the allocation fails for certain and nothing is ever committed;
// the child reports the returned text and the machine's state through a pipe.
#include "orvane_virtual_machine.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Under AddressSanitizer a failed allocation must come back as a null pointer (and so as
// std::bad_alloc), as it does with the plain allocator, instead of ending the process.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using godot::PackedInt32Array;
using godot::String;
using OrvaneVM::OrvaneVirtualMachine;

constexpr uint64_t HEADROOM = 256ull << 20;

// The virtual size of this process in bytes (first field of /proc/self/statm, in pages).
uint64_t virtual_size() {
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long long pages = 0;
    const int read = std::fscanf(statm, "%llu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::string bytes(const String &text) {
    const godot::CharString encoded = text.utf8();
    return std::string(encoded.get_data(), static_cast<std::size_t>(encoded.length()));
}

// What the child sees: the text of set_registers, then the registers and the program size after it.
std::string attempt(int32_t size) {
    OrvaneVirtualMachine machine;
    machine.parse_source_code(String("SKIP\nSKIP"));
    PackedInt32Array old_values;
    for (const int32_t value : {4, 5, 6}) {
        old_values.append(value);
    }
    machine.set_registers(3, old_values);

    const rlimit limit{virtual_size() + HEADROOM, RLIM_INFINITY};
    if (limit.rlim_cur == HEADROOM || setrlimit(RLIMIT_AS, &limit) != 0) {
        return "could not limit the address space";
    }
    PackedInt32Array preloaded;
    preloaded.append(1);
    std::string report = bytes(machine.set_registers(size, preloaded)) + " |";
    const PackedInt32Array after = machine.get_registers();
    for (int64_t i = 0; i < after.size(); ++i) {
        report += " " + std::to_string(after[i]);
    }
    return report + " | " + std::to_string(machine.get_program_size());
}

std::string in_child(int32_t size) {
    int channel[2];
    if (pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string report = attempt(size);
        const ssize_t written = write(channel[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string report;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " [child ended abnormally, status " + std::to_string(status) + "]";
    }
    return report;
}

class HugeRegisterFile : public ::testing::TestWithParam<int32_t> {};

TEST_P(HugeRegisterFile, IsRefusedWithAClearTextAndTheOldRegistersStay) {
    const int32_t size = GetParam();
    EXPECT_EQ(in_child(size),
              "Not enough memory for " + std::to_string(size) + " registers | 4 5 6 | 2");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeRegisterFile,
                         ::testing::Values(2147483647, 1073741824, 268435456));

}  // namespace
