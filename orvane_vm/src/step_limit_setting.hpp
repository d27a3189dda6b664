// The project setting "orvane_vm/run_all/step_limit" that bounds run_all: registered with the
// engine's ProjectSettings when the plug-in loads, read by every run_all call.
#pragma once

#include <godot_cpp/variant/string.hpp>

#include <cstdint>

namespace OrvaneVM {

// The setting's full name.
inline constexpr const char *STEP_LIMIT_SETTING = "orvane_vm/run_all/step_limit";

// Registers the setting with the engine's ProjectSettings, as the engine defines its own: an int
// whose default is 0 (no limit), set to that only when the project does not set it already (a
// value from project.godot stays), with a range hint for the editor, shown among the basic
// settings and taking effect without a restart. Forgets the value last warned about (see
// read_step_limit). What the engine refuses it reports itself; the binding library may throw
// (std::bad_alloc) when memory for a name is refused, and the caller reports that.
void register_step_limit_setting();

// Makes `name` the setting's name as an engine text, unless it is that already; false when it
// cannot be had.
bool have_step_limit_setting_name(godot::String &name);

// The step limit of one run_all call, read from the project settings every call so that a change
// is seen by the next one; 0 for no limit. Only an integer sets a limit, and only a positive one:
// 0 (the default) and negative values mean no limit. A value of another type (a float, a bool, a
// text, ...) means no limit too, rather than a guess at what it was meant to say, and it is
// warned about through the engine's warning output: once for the process, not again while the
// setting keeps that value (the same type and hash), again when it changes to another value that
// is not an integer, or to an integer and back. Without the engine's settings there is no limit
// either. `name` holds the setting's name (have_step_limit_setting_name). False when the setting
// cannot be read for want of memory: no run then, since it could be one without its limit.
bool read_step_limit(godot::String &name, uint64_t &limit);

}  // namespace OrvaneVM
