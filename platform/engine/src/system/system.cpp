#include "system.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace orvane {
namespace engine {
namespace system {

#ifdef _WIN32

std::wstring to_wide(const std::string &p_text) {
    if (p_text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(p_text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, p_text.data(), size, nullptr, 0);
    if (count <= 0) {
        if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
            throw std::bad_alloc();
        }
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, p_text.data(), size, &wide[0], count);
    return wide;
}

std::string from_wide(const std::wstring &p_text) {
    if (p_text.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(p_text.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, p_text.data(), size, nullptr, 0, nullptr, nullptr);
    if (count <= 0) {
        if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
            throw std::bad_alloc();
        }
        return std::string();
    }
    std::string text(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, p_text.data(), size, &text[0], count, nullptr, nullptr);
    return text;
}

namespace {

bool is_memory_error(DWORD p_code) {
    return p_code == ERROR_NOT_ENOUGH_MEMORY || p_code == ERROR_OUTOFMEMORY ||
           p_code == ERROR_COMMITMENT_LIMIT;
}

// The system's text for an error code, without its closing full stop and line break.
std::string error_text(DWORD p_code) {
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, p_code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring wide;
    if (length != 0 && buffer != nullptr) {
        wide.assign(buffer, length);
    }
    LocalFree(buffer);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                             wide.back() == L'.')) {
        wide.pop_back();
    }
    std::string text = from_wide(wide);
    return (text.empty() ? std::string("error") : text + ",") + " code " + std::to_string(p_code);
}

// The path as Windows' wide functions take it: with backslashes.
std::wstring native_path(const std::string &p_path) {
    std::wstring wide = to_wide(p_path);
    for (wchar_t &c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return wide;
}

}  // namespace

void *open_library(const std::string &p_path, std::string *r_reason) {
    const std::wstring path = native_path(p_path);
    // A library that fails to load shows no dialog box; its dependencies are looked for beside it
    // first when its path is absolute.
    DWORD previous_mode = 0;
    const bool mode_set =
        SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode) != 0;
    const bool absolute =
        path.size() > 2 && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'));
    HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, absolute ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    const DWORD cause = module == nullptr ? GetLastError() : 0;
    if (mode_set) {
        SetThreadErrorMode(previous_mode, nullptr);
    }
    if (module == nullptr) {
        if (is_memory_error(cause)) {
            throw std::bad_alloc();
        }
        *r_reason = error_text(cause);
        return nullptr;
    }
    return static_cast<void *>(module);
}

void *find_symbol(void *p_handle, const std::string &p_name) noexcept {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(p_handle), p_name.c_str());
    void *symbol = nullptr;
    static_assert(sizeof(symbol) == sizeof(address), "function and data pointers differ in size");
    std::memcpy(&symbol, &address, sizeof(symbol));
    return symbol;
}

void close_library(void *p_handle) noexcept {
    FreeLibrary(static_cast<HMODULE>(p_handle));
}

bool library_still_loaded(const std::string &p_path) noexcept {
    try {
        HMODULE module = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  native_path(p_path).c_str(), &module) != 0;
    } catch (...) {
        return false;
    }
}

std::filesystem::path path_from_utf8(const std::string &p_path) {
    return std::filesystem::path(to_wide(p_path));
}

std::string path_to_utf8(const std::filesystem::path &p_path) {
    return from_wide(p_path.generic_wstring());
}

bool file_exists(const std::string &p_path) noexcept {
    try {
        return GetFileAttributesW(native_path(p_path).c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
}

#else

namespace {

// dlopen's messages under memory pressure are not to be trusted ("No such file or directory"
// when an inner allocation failed): the failure is put down to memory when the message or errno
// says so, or when the message blames the library file itself for being absent or unopenable
// although it is there and readable. A missing or broken dependency is named as such.
bool dlopen_ran_out_of_memory(const char *p_reason, int p_errno, const std::string &p_path) {
    if (p_reason == nullptr || p_errno == ENOMEM) {
        return true;  // glibc answers "out of memory" or nothing when its message has no room
    }
    const std::string reason(p_reason);
    for (const char *marker : {"out of memory", "Cannot allocate memory", "cannot allocate"}) {
        if (reason.find(marker) != std::string::npos) {
            return true;
        }
    }
    const bool blames_file = reason.compare(0, p_path.size() + 1, p_path + ":") == 0 &&
                             (reason.find("No such file") != std::string::npos ||
                              reason.find("cannot open shared object file") != std::string::npos);
    return blames_file && access(p_path.c_str(), R_OK) == 0;
}

}  // namespace

void *open_library(const std::string &p_path, std::string *r_reason) {
    errno = 0;
    void *handle = dlopen(p_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const int cause = errno;
        const char *reason = dlerror();
        if (dlopen_ran_out_of_memory(reason, cause, p_path)) {
            throw std::bad_alloc();
        }
        *r_reason = reason;  // the caller reserved room for it
        return nullptr;
    }
    dlerror();
    return handle;
}

void *find_symbol(void *p_handle, const std::string &p_name) noexcept {
    dlerror();
    return dlsym(p_handle, p_name.c_str());
}

void close_library(void *p_handle) noexcept {
    dlclose(p_handle);
}

bool library_still_loaded(const std::string &p_path) noexcept {
    if (void *still = dlopen(p_path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        return true;
    }
    return false;
}

std::filesystem::path path_from_utf8(const std::string &p_path) {
    return std::filesystem::path(p_path);
}

std::string path_to_utf8(const std::filesystem::path &p_path) {
    return p_path.string();
}

bool file_exists(const std::string &p_path) noexcept {
    return access(p_path.c_str(), F_OK) == 0;
}

#endif

}  // namespace system
}  // namespace engine
}  // namespace orvane
