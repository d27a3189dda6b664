// Error and warning reports to the engine (the part of godot-cpp's macros the plug-ins use).
#pragma once

#include <cstdint>

namespace godot {

// Reports p_error through the engine's print_warning (p_is_warning) or print_error, with the
// place it comes from; on stderr while no engine is connected. p_editor_notify asks the editor to
// show it as well.
void _err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error,
                      bool p_editor_notify = false, bool p_is_warning = false);

}  // namespace godot

#ifndef FUNCTION_STR
#define FUNCTION_STR __FUNCTION__
#endif

// A warning: the engine prints it as "WARNING: <m_msg>" with the function, file and line.
#define WARN_PRINT(m_msg) \
    ::godot::_err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg, false, true)

// The same, and the editor shows it too.
#define WARN_PRINT_ED(m_msg) \
    ::godot::_err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg, true, true)
