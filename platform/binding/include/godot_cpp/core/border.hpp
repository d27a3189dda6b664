// The border towards the engine: every function this layer hands to the engine runs its body
// through call_guarded, so nothing is ever thrown into the engine. What is thrown is reported
// through the engine's print_error (std::bad_alloc as "<function>: out of memory.") and the
// function returns its neutral result.
//
// Nothing may leave a plug-in by exception: a plug-in links its own C++ runtime, and an exception
// of that runtime reaching an engine frame is handled by the engine's runtime, which aborts.
#pragma once

#include <orvane_plugin/exceptions.hpp>

#include <utility>

namespace godot {
namespace internal {

// Reports "<p_function>: out of memory." through the engine (stderr while none is connected).
void report_out_of_memory(const char *p_function) noexcept;

// Reports the exception being handled; call only inside a catch block.
void report_current_exception(const char *p_function) noexcept;

// Runs p_body and returns what it returns; when it throws, reports that and returns p_neutral.
template <typename R, typename F>
R call_guarded(const char *p_function, R p_neutral, F &&p_body) noexcept {
    ORVANE_TRY {
        return std::forward<F>(p_body)();
    }
    ORVANE_CATCH(...) {
        report_current_exception(p_function);
    }
    return p_neutral;
}

// The same for a body without a result.
template <typename F>
void call_guarded(const char *p_function, F &&p_body) noexcept {
    ORVANE_TRY {
        std::forward<F>(p_body)();
    }
    ORVANE_CATCH(...) {
        report_current_exception(p_function);
    }
}

}  // namespace internal
}  // namespace godot
