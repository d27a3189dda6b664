// Reading a whole text file with POSIX calls (their C runtime's on Windows, in binary mode, on the
// wide path), so that a refused allocation is told apart from a file that cannot be read, and so
// that an endless file is not read to its end.
#include "text_file.hpp"

#include "system/system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <new>

namespace orvane {
namespace engine {
namespace internal {

namespace {

#ifdef _WIN32
// Windows opens no folder as a file: it is told apart before (by its attributes, which a
// trailing separator does not hide as it does from _wstat64).
bool is_folder(const std::wstring &p_path) {
    const DWORD attributes = GetFileAttributesW(p_path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int open_file(const std::string &p_path, bool *r_folder) {
    const std::wstring path = system::path_from_utf8(p_path).wstring();
    *r_folder = is_folder(path);
    if (*r_folder) {
        return -1;
    }
    return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

using FileInfo = struct _stat64;
int file_info(int p_fd, FileInfo *r_info) {
    return ::_fstat64(p_fd, r_info);
}
bool is_folder_mode(unsigned p_mode) {
    return (p_mode & _S_IFMT) == _S_IFDIR;
}
bool is_regular_mode(unsigned p_mode) {
    return (p_mode & _S_IFMT) == _S_IFREG;
}
long long read_some(int p_fd, char *p_buffer, size_t p_size) {
    return ::_read(p_fd, p_buffer, static_cast<unsigned>(p_size));
}
int close_file(int p_fd) {
    return ::_close(p_fd);
}
#else
int open_file(const std::string &p_path, bool *r_folder) {
    *r_folder = false;
    return ::open(p_path.c_str(), O_RDONLY | O_CLOEXEC);
}

using FileInfo = struct stat;
int file_info(int p_fd, FileInfo *r_info) {
    return ::fstat(p_fd, r_info);
}
bool is_folder_mode(mode_t p_mode) {
    return S_ISDIR(p_mode);
}
bool is_regular_mode(mode_t p_mode) {
    return S_ISREG(p_mode);
}
long long read_some(int p_fd, char *p_buffer, size_t p_size) {
    return ::read(p_fd, p_buffer, p_size);
}
int close_file(int p_fd) {
    return ::close(p_fd);
}
#endif

}  // namespace

std::string read_text_file(const std::string &p_path, size_t p_max_bytes, std::string *r_text,
                           bool *r_too_large) {
    bool folder = false;
    const int fd = open_file(p_path, &folder);
    if (folder) {
        return "it is a folder.";
    }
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
    FileInfo info{};
    if (file_info(fd, &info) == 0 && is_folder_mode(info.st_mode)) {
        close_file(fd);
        return "it is a folder.";
    }
    std::string problem;
    try {
        if (is_regular_mode(info.st_mode) && info.st_size > 0) {
            r_text->reserve(static_cast<size_t>(info.st_size) < p_max_bytes
                                ? static_cast<size_t>(info.st_size)
                                : p_max_bytes + 1);
        }
        char buffer[4096];
        *r_too_large = false;
        while (true) {
            const long long got = read_some(fd, buffer, sizeof(buffer));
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
        close_file(fd);
        throw;
    }
    close_file(fd);
    return problem;
}

}  // namespace internal
}  // namespace engine
}  // namespace orvane
