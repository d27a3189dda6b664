// Reading a .gdextension file and choosing its library for this platform.
#pragma once

#include <orvane_engine/engine.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace engine {
namespace internal {

struct GDExtensionConfig {
    std::string entry_symbol;
    std::string compatibility_minimum_text;
    Version compatibility_minimum;
    bool has_compatibility_maximum = false;
    Version compatibility_maximum;
    // [libraries] entries in file order: feature tags ("linux.debug.x86_64") and path.
    std::vector<std::pair<std::string, std::string>> libraries;
};

// Reads and checks the file (refusing one larger than 1 MiB unread). Returns "" or an error
// message naming the file; throws std::bad_alloc when memory is refused.
std::string read_gdextension_file(const std::string &p_path, GDExtensionConfig *r_config);

// The platform and architecture tags of this build, as an entry names them ("linux.x86_64",
// "windows.x86_64", "linux.arm64").
std::string platform_tags();

// The feature tags the stand-in offers: the build's platform and architecture (linux, x86_64),
// 64, debug or release, and editor or template (with template_debug / template_release).
std::set<std::string> platform_features(LibraryTarget p_target, bool p_editor);

// The [libraries] entry whose tags are all among p_features, preferring the one with the most
// tags (the first of equals). Returns false when none fits.
bool select_library(const GDExtensionConfig &p_config, const std::set<std::string> &p_features,
                    std::string *r_path);

// Turns a library path of the file into a file-system path: res:// is relative to the project
// folder, other relative paths to the .gdextension file's folder.
std::string resolve_library_path(const std::string &p_library,
                                 const std::string &p_gdextension_path,
                                 const std::string &p_project_folder);

// The project folder for a .gdextension file: the nearest folder at or above it that holds a
// project.godot, or else the file's own folder.
std::string find_project_folder(const std::string &p_gdextension_path);

}  // namespace internal
}  // namespace engine
}  // namespace orvane
