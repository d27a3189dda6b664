#include "plugin_path.hpp"

#include "out_of_memory.hpp"
#include "windows_text.hpp"

#include <filesystem>
#include <system_error>

#ifndef ORVANE_VM_BUILD_GDEXTENSION
#define ORVANE_VM_BUILD_GDEXTENSION ""
#endif
#ifndef ORVANE_VM_BUILD_BIN_DIR
#define ORVANE_VM_BUILD_BIN_DIR ""
#endif

namespace orvane_cli {

namespace {

std::filesystem::path executable_path(const char *argv0) {
    std::error_code error;
#ifdef _WIN32
    std::wstring module(32768, L'\0');  // the longest path Windows has
    const DWORD length = GetModuleFileNameW(nullptr, &module[0], static_cast<DWORD>(module.size()));
    module.resize(length < module.size() ? length : 0);
    std::filesystem::path self(module);
#else
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    throw_if_out_of_memory(error);
#endif
    if (error || self.empty()) {
        self = std::filesystem::absolute(argv0 != nullptr ? argv0 : "", error);
        throw_if_out_of_memory(error);
    }
    return self;
}

}  // namespace

std::string default_plugin_path(const char *argv0) {
    const std::filesystem::path self = executable_path(argv0);
    if (self.empty()) {
        return "";
    }
    std::error_code error;
    const std::filesystem::path installed =
        self.parent_path() / ".." / "addons" / "orvane_vm" / "orvane_vm.gdextension";
    const bool is_installed = std::filesystem::is_regular_file(installed, error);
    throw_if_out_of_memory(error);
    if (is_installed) {
        return installed.lexically_normal().u8string();  // UTF-8 on every system
    }
    // Only the tool in the build tree's own bin/ uses the build tree's plug-in: an installed or
    // copied tool never loads a plug-in from the tree it was built in.
    const bool in_build_tree =
        std::filesystem::equivalent(self.parent_path(), ORVANE_VM_BUILD_BIN_DIR, error);
    throw_if_out_of_memory(error);
    if (in_build_tree) {
        return ORVANE_VM_BUILD_GDEXTENSION;
    }
    return "";
}

}  // namespace orvane_cli
