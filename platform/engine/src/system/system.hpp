// What the host needs of the operating system, behind one small layer: shared libraries (dlopen on
// POSIX systems, LoadLibraryW on Windows), file paths as UTF-8 texts, and whether a file is there.
// The callers hold the process-wide loader lock (objects::library_mutex()) around the library
// calls.
#pragma once

#include <filesystem>
#include <string>

namespace orvane {
namespace engine {
namespace system {

// Opens the shared library at p_path (UTF-8). Returns its handle, or nullptr with the system's
// reason in *r_reason. Throws std::bad_alloc when the system ran out of memory opening it (or
// says so in a way that cannot be trusted otherwise).
void *open_library(const std::string &p_path, std::string *r_reason);

// The address of the exported symbol p_name of an open library, nullptr when there is none.
void *find_symbol(void *p_handle, const std::string &p_name) noexcept;

// Closes a handle open_library gave.
void close_library(void *p_handle) noexcept;

// The system's name for that, for messages.
#ifdef _WIN32
constexpr const char *kCloseLibraryCall = "FreeLibrary";
#else
constexpr const char *kCloseLibraryCall = "dlclose";
#endif

// Whether the library at p_path is still mapped in the process after its last handle was closed.
bool library_still_loaded(const std::string &p_path) noexcept;

// A UTF-8 text as a path and back (the system's wide path on Windows, the bytes elsewhere); the
// text uses '/' between folders on every system.
std::filesystem::path path_from_utf8(const std::string &p_path);
std::string path_to_utf8(const std::filesystem::path &p_path);

// Whether there is a file (or folder) at p_path.
bool file_exists(const std::string &p_path) noexcept;

#ifdef _WIN32
// UTF-8 to the UTF-16 of Windows' wide functions and back; an invalid sequence becomes U+FFFD.
std::wstring to_wide(const std::string &p_text);
std::string from_wide(const std::wstring &p_text);
#endif

}  // namespace system
}  // namespace engine
}  // namespace orvane
