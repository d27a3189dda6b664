/*
 * Measures how much address space the process has mapped, caps it a given headroom above that, and
 * runs a check in a forked child whose text returns through a pipe. A limit the check sets applies
 * to the child alone, so the parent keeps its own. The parent reads the pipe to its end before it
 * waits for the child, then adds a note to the report if the child failed.
 */
#include "orvane_test/address_space_child.hpp"

#ifdef _WIN32

// Windows has neither an address-space limit nor fork: no test that needs them is added there
// (the tests' CMake files say so), and these answer that nothing can be done.
namespace orvane_test {

uint64_t virtual_size() {
    return 0;
}

bool limit_address_space(uint64_t) {
    return false;
}

std::string report_from_child(const std::function<std::string()> &) {
    return "no child process: this system has no fork.";
}

}  // namespace orvane_test

#else

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace orvane_test {

uint64_t virtual_size() {
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long long pages = 0;
    // The first number in statm is the total size in pages: 2560 pages of 4096 bytes give
    // 10485760.
    const int read = std::fscanf(statm, "%llu", &pages);
    std::fclose(statm);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (read != 1 || page_size <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

bool limit_address_space(uint64_t headroom) {
    const uint64_t now = virtual_size();
    rlimit limit{};
    // A size of 0 means it could not be read, so there is no base to add the headroom to.
    if (now == 0 || getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    // The hard limit stays; a lower one than asked for limits all the more.
    const rlim_t wanted = static_cast<rlim_t>(now + headroom);
    limit.rlim_cur =
        limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max ? wanted : limit.rlim_max;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

namespace {

bool write_all(int descriptor, const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take only part of the text, so each round goes on from the bytes already
        // sent.
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string report_from_child(const std::function<std::string()> &check) {
    int channel[2];
    if (pipe(channel) != 0) {
        return "pipe failed";
    }
    std::fflush(nullptr);  // nothing buffered before the fork is written twice
    const pid_t child = fork();
    if (child == -1) {
        close(channel[0]);
        close(channel[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(channel[0]);
        std::string report;
        try {
            report = check();
        } catch (...) {
            report += " [an exception left the check]";
        }
        const bool sent = write_all(channel[1], report);
        // _exit skips the exit handlers and static destructors that the child inherited from the
        // parent.
        _exit(sent ? 0 : 1);
    }
    // While the parent holds a write end, read would never report the end of the pipe.
    close(channel[1]);
    std::string report;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited == -1 && errno == EINTR);
    if (waited != child) {
        report += " [the child could not be waited for]";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status, not the exit code: on Linux, exit code 1 shows as 256.
        report += " [child ended abnormally, status " + std::to_string(status) + "]";
    }
    return report;
}

}  // namespace orvane_test

#endif
