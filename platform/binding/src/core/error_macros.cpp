// Error and warning reports: straight to the engine's print functions.
#include <godot_cpp/core/error_macros.hpp>

#include <godot_cpp/godot.hpp>

#include <cstdio>

namespace godot {

// Hands the message to the engine's warning or error printer, chosen by p_is_warning. While that
// function pointer is still null, the text goes to stderr instead, so early reports are not lost;
// there null strings print as empty and p_editor_notify has no effect.
void _err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error,
                      bool p_editor_notify, bool p_is_warning) {
    const GDExtensionInterfacePrintError print = p_is_warning
                                                     ? internal::gdextension_interface_print_warning
                                                     : internal::gdextension_interface_print_error;
    if (print != nullptr) {
        print(p_error, p_function, p_file, p_line, p_editor_notify ? 1 : 0);
        return;
    }
    std::fprintf(stderr, "%s: %s\n   at: %s (%s:%d)\n", p_is_warning ? "WARNING" : "ERROR",
                 p_error != nullptr ? p_error : "", p_function != nullptr ? p_function : "",
                 p_file != nullptr ? p_file : "", p_line);
}

}  // namespace godot
