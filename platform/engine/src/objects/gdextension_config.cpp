/*
 * Turns the text of a .gdextension file into a checked GDExtensionConfig, then picks one library
 * entry and makes its path usable. Text goes through raw byte checks, then inih, which calls
 * on_entry for each entry to fill a ParsedFile, from which the settings are looked up. The
 * resulting library list is matched against the set from platform_features, and the chosen path is
 * resolved against the project folder or the file's own folder. Problems in the file come back as
 * message text, while refused memory is thrown as std::bad_alloc. Nothing is shared between calls
 * except constants.
 */
#include "gdextension_config.hpp"

#include <ini.h>

#include "system/system.hpp"
#include "text_file.hpp"

#include <cctype>
#include <filesystem>
#include <new>
#include <sstream>

namespace orvane {
namespace engine {
namespace internal {

namespace {

namespace fs = std::filesystem;

// The build's own platform and architecture tags (OrvanePlatform.cmake), else the compiler's.
#if defined(ORVANE_PLATFORM_TAG)
constexpr const char *kPlatformTag = ORVANE_PLATFORM_TAG;
#elif defined(_WIN32)
constexpr const char *kPlatformTag = "windows";
#elif defined(__APPLE__)
constexpr const char *kPlatformTag = "macos";
#else
// Every platform other than Windows and Apple's lands here, so a build for another one needs
// ORVANE_PLATFORM_TAG to get its own tag.
constexpr const char *kPlatformTag = "linux";
#endif
#if defined(ORVANE_ARCH_TAG)
constexpr const char *kArchTag = ORVANE_ARCH_TAG;
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char *kArchTag = "arm64";
#else
// Also the fallback for any architecture not tested above; such a build needs ORVANE_ARCH_TAG to
// match its own entries.
constexpr const char *kArchTag = "x86_64";
#endif

// inih reads lines into a buffer of INI_MAX_LINE bytes and silently splits longer ones.
constexpr size_t kMaxLineLength = INI_MAX_LINE - 2;
// A .gdextension file is a few lines of text; anything larger is refused unread.
constexpr size_t kMaxFileBytes = size_t(1) << 20;

// What on_entry collects during one parse. Vectors rather than maps keep the file order, which
// select_library relies on to settle ties, and keep duplicate keys instead of overwriting them.
struct ParsedFile {
    bool out_of_memory = false;  // an entry could not be stored
    // section -> (key, value) in file order
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;

    // The returned pointer, like the one from value(), points into sections, so it holds only
    // while this ParsedFile lives and no entry is added. Null means no entry was stored under that
    // name.
    const std::vector<std::pair<std::string, std::string>> *section(
        const std::string &p_name) const {
        for (const auto &entry : sections) {
            if (entry.first == p_name) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    const std::string *value(const std::string &p_section, const std::string &p_key) const {
        const auto *entries = section(p_section);
        if (entries == nullptr) {
            return nullptr;
        }
        // The first match wins: with a key written twice in the section, the later value is
        // ignored.
        for (const auto &entry : *entries) {
            if (entry.first == p_key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
};

// Values are written as engine texts ("..."); unquoted values are taken as they stand.
std::string unquote(const char *p_value) {
    std::string value = p_value == nullptr ? std::string() : std::string(p_value);
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one. A value of just two quotes becomes empty, which the callers treat like a missing
    // setting.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Called from inih's C code, which no exception may cross: a refused allocation stops the parse
// and is remembered.
int on_entry(void *p_user, const char *p_section, const char *p_name, const char *p_value) {
    auto *file = static_cast<ParsedFile *>(p_user);
    try {
        const std::string section = p_section == nullptr ? std::string() : std::string(p_section);
        // inih passes the section name with every entry, so a new group starts only when the name
        // differs from that of the entry before.
        if (file->sections.empty() || file->sections.back().first != section) {
            file->sections.emplace_back(section,
                                        std::vector<std::pair<std::string, std::string>>());
        }
        file->sections.back().second.emplace_back(p_name == nullptr ? std::string() : p_name,
                                                  unquote(p_value));
        return 1;
    } catch (...) {
        file->out_of_memory = true;
        return 0;
    }
}

std::string quoted(const std::string &p_path) {
    return "'" + p_path + "'";
}

}  // namespace

std::string read_gdextension_file(const std::string &p_path, GDExtensionConfig *r_config) {
    std::string text;
    bool too_large = false;
    const std::string problem = read_text_file(p_path, kMaxFileBytes, &text, &too_large);
    if (!problem.empty()) {
        return "Cannot open " + quoted(p_path) + ": " + problem;
    }
    if (too_large) {
        return quoted(p_path) + " is larger than 1 MiB, which no .gdextension file comes near.";
    }

    // Checks inih cannot make on its own: embedded NULs end its input early, long lines are split.
    size_t line_number = 1;
    // Counts the bytes since the last newline, a carriage return included. A line of exactly
    // kMaxLineLength bytes still passes.
    size_t line_length = 0;
    for (char c : text) {
        if (c == '\0') {
            return quoted(p_path) + " is not a valid .gdextension file: line " +
                   std::to_string(line_number) + " contains a NUL byte.";
        }
        if (c == '\n') {
            ++line_number;
            line_length = 0;
        } else if (++line_length > kMaxLineLength) {
            return quoted(p_path) + " is not a valid .gdextension file: line " +
                   std::to_string(line_number) + " is longer than " +
                   std::to_string(kMaxLineLength) + " characters.";
        }
    }

    ParsedFile file;
    const int result = ini_parse_string(text.c_str(), &on_entry, &file);
    // Must come before the test for other nonzero results: on_entry returning 0 makes inih report
    // that line as an error, and a lack of memory would otherwise be described as a syntax error.
    if (file.out_of_memory || result == -2) {  // -2: inih's own buffer was refused
        throw std::bad_alloc();
    }
    if (result != 0) {
        return quoted(p_path) + " is not a valid .gdextension file: syntax error at line " +
               std::to_string(result) + ".";
    }

    // Filled locally and moved out at the very end, so *r_config stays untouched on every error
    // return.
    GDExtensionConfig config;
    const std::string *entry = file.value("configuration", "entry_symbol");
    if (entry == nullptr || entry->empty()) {
        return quoted(p_path) + ": [configuration] has no entry_symbol.";
    }
    config.entry_symbol = *entry;

    const std::string *minimum = file.value("configuration", "compatibility_minimum");
    if (minimum == nullptr || minimum->empty()) {
        return quoted(p_path) + ": [configuration] has no compatibility_minimum.";
    }
    config.compatibility_minimum_text = *minimum;
    if (!Version::parse(*minimum, &config.compatibility_minimum)) {
        return quoted(p_path) + ": compatibility_minimum \"" + *minimum +
               "\" is not a version (major.minor or major.minor.patch).";
    }
    // For example, 4.0.3 is refused here and 4.1.0 passes.
    if (config.compatibility_minimum < Version{4, 1, 0}) {
        return quoted(p_path) + ": compatibility_minimum " +
               config.compatibility_minimum.to_string() +
               " is older than 4.1.0, the oldest version this interface supports.";
    }
    // Optional, unlike the minimum: when absent, the flag stays false and compatibility_maximum
    // means nothing. When present, it has to parse.
    if (const std::string *maximum = file.value("configuration", "compatibility_maximum")) {
        if (!Version::parse(*maximum, &config.compatibility_maximum)) {
            return quoted(p_path) + ": compatibility_maximum \"" + *maximum +
                   "\" is not a version (major.minor or major.minor.patch).";
        }
        config.has_compatibility_maximum = true;
    }

    // A missing [libraries] section is no error here; the list stays empty and select_library then
    // finds nothing.
    if (const auto *libraries = file.section("libraries")) {
        config.libraries = *libraries;
    }
    *r_config = std::move(config);
    return std::string();
}

std::string platform_tags() {
    return std::string(kPlatformTag) + "." + kArchTag;
}

std::set<std::string> platform_features(LibraryTarget p_target, bool p_editor) {
    const bool debug = p_target == LibraryTarget::Debug;
    // A debug build outside the editor on 64-bit x86 Linux gets linux, x86_64, 64, debug, template
    // and template_debug. In the editor the last two give way to editor, so an entry tagged
    // linux.template_debug does not fit there.
    std::set<std::string> features = {kPlatformTag, kArchTag, "64", debug ? "debug" : "release"};
    if (p_editor) {
        features.insert("editor");
    } else {
        features.insert("template");
        features.insert(debug ? "template_debug" : "template_release");
    }
    return features;
}

// With linux, debug and x86_64 offered, "linux.debug" is taken first with 2 tags, then replaced by
// "linux.debug.x86_64" with 3, while "windows.debug" drops out at its first tag. *r_path is
// written only on a match.
bool select_library(const GDExtensionConfig &p_config, const std::set<std::string> &p_features,
                    std::string *r_path) {
    size_t best_tags = 0;
    bool found = false;
    for (const auto &entry : p_config.libraries) {
        std::vector<std::string> tags;
        std::stringstream stream(entry.first);
        std::string tag;
        bool fits = true;
        while (std::getline(stream, tag, '.')) {
            if (p_features.count(tag) == 0) {
                fits = false;
                break;
            }
            tags.push_back(tag);
        }
        // An entry with an empty path is passed over even when its tags fit, so a less specific
        // one with a path can still be chosen.
        if (!fits || tags.empty() || entry.second.empty()) {
            continue;
        }
        // The strict comparison is what lets the earlier of two equally specific entries stand.
        if (!found || tags.size() > best_tags) {
            found = true;
            best_tags = tags.size();
            *r_path = entry.second;
        }
    }
    return found;
}

std::string resolve_library_path(const std::string &p_library,
                                 const std::string &p_gdextension_path,
                                 const std::string &p_project_folder) {
    static const std::string kResource = "res://";
    // Comparing only the prefix length is fine for shorter paths too, as compare() stops at the
    // end of the string.
    if (p_library.compare(0, kResource.size(), kResource) == 0) {
        return system::path_to_utf8((system::path_from_utf8(p_project_folder) /
                                     system::path_from_utf8(p_library.substr(kResource.size())))
                                        .lexically_normal());
    }
    const fs::path library = system::path_from_utf8(p_library);
    if (library.is_absolute()) {
        return system::path_to_utf8(library.lexically_normal());
    }
    // For /game/addons/a.gdextension, "../bin/a.so" becomes /game/bin/a.so. The normalising works
    // on the text alone and does not check that the file exists.
    return system::path_to_utf8(
        (system::path_from_utf8(p_gdextension_path).parent_path() / library).lexically_normal());
}

std::string find_project_folder(const std::string &p_gdextension_path) {
    std::error_code error;
    const fs::path path = system::path_from_utf8(p_gdextension_path);
    fs::path start = fs::absolute(path, error).parent_path();
    // Without an absolute form, the search climbs only the folders written in the given path and
    // ends when none is left.
    if (error) {
        start = path.parent_path();
    }
    for (fs::path folder = start; !folder.empty(); folder = folder.parent_path()) {
        // A failed check returns false through the error_code overload, so a folder that cannot be
        // examined counts as having no project file and the climb goes on.
        if (fs::exists(folder / "project.godot", error)) {
            return system::path_to_utf8(folder);
        }
        // The parent of a root folder is the root itself, never empty, so without this break the
        // loop would not end.
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return system::path_to_utf8(start);
}

}  // namespace internal
}  // namespace engine
}  // namespace orvane
