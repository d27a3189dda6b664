#include "plugin_path.hpp"

#include <filesystem>
#include <system_error>

#ifndef ORVANE_VM_BUILD_GDEXTENSION
#define ORVANE_VM_BUILD_GDEXTENSION ""
#endif

namespace orvane_cli {

namespace {

std::filesystem::path executable_path(const char *argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) {
        self = std::filesystem::absolute(argv0 != nullptr ? argv0 : "", error);
    }
    return self;
}

}  // namespace

std::string default_plugin_path(const char *argv0) {
    const std::filesystem::path self = executable_path(argv0);
    if (!self.empty()) {
        const std::filesystem::path installed =
            self.parent_path() / ".." / "addons" / "orvane_vm" / "orvane_vm.gdextension";
        std::error_code error;
        if (std::filesystem::is_regular_file(installed, error)) {
            return installed.lexically_normal().string();
        }
    }
    return ORVANE_VM_BUILD_GDEXTENSION;
}

}  // namespace orvane_cli
