// What every part of the host shares: the error capture and print capture of the engine in charge,
// the "not supported" wording, and the guard that keeps exceptions from crossing the C interface.
//
// The engine in charge is the Engine that is calling into an extension on this thread at the
// moment, or, outside such a call, the most recently created Engine that is still alive. With no
// Engine alive, reports go to the standard error stream (prints to standard output).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace orvane {
namespace engine {

// An "ERROR: <description>" line in the error capture of the engine in charge.
void report_error(const std::string &p_description) noexcept;
// A "WARNING: <description>" line in the error capture of the engine in charge.
void report_warning(const std::string &p_description) noexcept;
// A line in the error capture of the engine in charge, as given (what printerr writes).
void report_error_text(const std::string &p_line) noexcept;
// A line in the print capture of the engine in charge.
void report_print(const std::string &p_line) noexcept;

// "<p_what> is not supported by this host"
std::string unsupported_message(const char *p_what);
// Reports unsupported_message(p_what) as an error line.
void report_unsupported(const char *p_what) noexcept;

// True when the engine in charge withholds the interface function p_name (EngineOptions::
// withheld_functions): get_proc_address then answers nullptr.
bool is_withheld(const char *p_name) noexcept;

// Reports the exception being handled (call only inside a catch block), naming p_what (may be
// nullptr) as the place where it happened: "<p_what>: <what()>." or, for std::bad_alloc,
// "<p_what>: out of memory." (which also marks the engine in charge, see note_out_of_memory).
void report_current_exception(const char *p_what) noexcept;

// True when p_name is empty while the engine in charge has run out of memory: the empty name is
// then most likely one whose creation was refused (a StringName left empty), and whatever fails
// for want of it follows from that. The host reports such a failure no further (the out-of-memory
// line said it all) and answers the neutral value (for a builtin method or utility function
// lookup: a function that leaves the result as it is, since godot-cpp calls it unchecked).
bool follows_out_of_memory(const std::string &p_name) noexcept;
// The same for what is missing altogether (a null object or method bind, a class whose
// registration failed): true once the engine in charge has run out of memory.
bool follows_out_of_memory() noexcept;

// Marks the engine in charge as having run out of memory (Engine::ran_out_of_memory); with no
// Engine alive it does nothing. Every place in the host where an allocation is refused calls it.
void note_out_of_memory() noexcept;

// Runs p_body and returns its result. Any exception (std::bad_alloc included) is caught and
// reported, and the neutral value of the result type is returned instead (nothing for void, a
// value-initialised R otherwise: nullptr, 0, false).
template <typename F>
auto guarded(const char *p_what, F &&p_body) noexcept -> decltype(p_body()) {
    using R = decltype(p_body());
    try {
        return p_body();
    } catch (...) {
        report_current_exception(p_what);
    }
    if constexpr (!std::is_void_v<R>) {
        return R{};
    }
}

template <typename F>
auto guarded(F &&p_body) noexcept -> decltype(p_body()) {
    return guarded(nullptr, static_cast<F &&>(p_body));
}

// Runs a callback of an extension (p_body calls it). Nothing may cross the interface by
// exception; should one come out of the extension anyway, it is caught and reported as coming
// from p_what, and false is returned. True when the callback returned normally.
template <typename F>
bool call_extension(const char *p_what, F &&p_body) noexcept {
    try {
        p_body();
        return true;
    } catch (...) {
        report_current_exception(p_what);
    }
    return false;
}

}  // namespace engine
}  // namespace orvane
