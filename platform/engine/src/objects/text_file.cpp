// Reading a whole text file with POSIX calls, so that a refused allocation is told apart from a
// file that cannot be read, and so that an endless file is not read to its end.
#include "text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace orvane {
namespace engine {
namespace internal {

std::string read_text_file(const std::string &p_path, size_t p_max_bytes, std::string *r_text,
                           bool *r_too_large) {
    const int fd = ::open(p_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ENOENT || cause == ENOTDIR) {
            return "no such file.";
        }
        if (cause == ENOMEM) {
            throw std::bad_alloc();
        }
        return std::string("the file cannot be read (") + std::strerror(cause) + ").";
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return "it is a folder.";
    }
    std::string problem;
    try {
        if (S_ISREG(info.st_mode) && info.st_size > 0) {
            r_text->reserve(static_cast<size_t>(info.st_size) < p_max_bytes
                                ? static_cast<size_t>(info.st_size)
                                : p_max_bytes + 1);
        }
        char buffer[4096];
        *r_too_large = false;
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                const int cause = errno;
                if (cause == ENOMEM) {
                    throw std::bad_alloc();
                }
                problem = std::string("the file cannot be read (") + std::strerror(cause) + ").";
                break;
            }
            if (got == 0) {
                break;
            }
            if (r_text->size() + static_cast<size_t>(got) > p_max_bytes) {
                *r_too_large = true;
                break;
            }
            r_text->append(buffer, static_cast<size_t>(got));
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return problem;
}

}  // namespace internal
}  // namespace engine
}  // namespace orvane
