// Reporting what a function handed to the engine caught.
#include <godot_cpp/core/border.hpp>

#include <godot_cpp/godot.hpp>

#include <cstdio>
#include <exception>
#include <new>

namespace godot {
namespace internal {

void report_out_of_memory(const char *p_function) noexcept {
    char message[192];
    std::snprintf(message, sizeof(message), "%s: out of memory.", p_function);
    report_error(message, p_function, __FILE__, __LINE__);
}

void report_current_exception(const char *p_function) noexcept {
#if defined(__cpp_exceptions)
    try {
        throw;
    } catch (const std::bad_alloc &) {
        report_out_of_memory(p_function);
        return;
    } catch (const std::exception &exception) {
        char message[256];
        std::snprintf(message, sizeof(message), "%s: %s", p_function, exception.what());
        report_error(message, p_function, __FILE__, __LINE__);
        return;
    } catch (...) {
    }
#endif
    // Without exceptions nothing is ever caught, so this is never reached.
    char message[192];
    std::snprintf(message, sizeof(message), "%s: an unknown exception was caught.", p_function);
    report_error(message, p_function, __FILE__, __LINE__);
}

}  // namespace internal
}  // namespace godot
