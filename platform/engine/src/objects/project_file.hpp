// Reading the settings of a project's project.godot file, as the engine does at start-up.
#pragma once

#include <orvane_engine/value.hpp>

#include <string>
#include <utility>
#include <vector>

namespace orvane {
namespace engine {
namespace internal {

// The settings of a project.godot text, in file order: "[section]" headers, "key=value" lines
// named "section/key" ("key" before the first section; config_version there is the file's own
// version, not a setting), ';' and '#' comments. Values are Godot's text: integers, floats
// (inf, nan), true / false, null, "strings" (with \n \t \" \\ \uXXXX escapes, may span lines),
// &"StringNames" and PackedStringArray("a", ...). A value of another kind (vectors, arrays,
// dictionaries, other constructors; they may span lines) is passed over and not returned.
// Returns "" or an error message naming p_name and the line.
std::string parse_project_settings(const std::string &p_text, const std::string &p_name,
                                   std::vector<std::pair<std::string, Value>> *r_settings);

// Reads the file p_path and parses it (see above). A missing file gives no settings and no error.
std::string read_project_settings(const std::string &p_path,
                                  std::vector<std::pair<std::string, Value>> *r_settings);

}  // namespace internal
}  // namespace engine
}  // namespace orvane
