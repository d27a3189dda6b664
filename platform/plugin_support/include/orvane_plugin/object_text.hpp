// The text the engine gives an object of a class that has none of its own, "<Class#ID>" (as
// Object::to_string makes it, the instance id as a signed number), for the _to_string of a plug-in
// class: str() of an object then reads the same with either binding library. godot-cpp hands the
// engine a to_string routine for every class, which answers "[Wrapped:0]" unless the class defines
// _to_string, and the engine uses what that routine answers.
#pragma once

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <cstdint>
#include <cstdio>
#include <new>

namespace orvane_plugin {

// "<Class#ID>" for p_object, an instance of the extension class T. Nothing is thrown into the
// engine, whose to_string routine this answers for: a text that cannot be made for want of memory
// is reported through the engine ("to_string: out of memory.") and is the empty text.
template <typename T>
godot::String engine_object_text(const T &p_object) noexcept {
    const char *description = "to_string: an unexpected exception was caught.";
    ORVANE_TRY {
        return godot::String("<") + godot::String(T::get_class_static()) + godot::String("#") +
               godot::itos(static_cast<int64_t>(p_object.get_instance_id())) + godot::String(">");
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        description = "to_string: out of memory.";
    }
    ORVANE_CATCH(...) {}
    if (godot::internal::gdextension_interface_print_error != nullptr) {
        godot::internal::gdextension_interface_print_error(description, __func__, __FILE__,
                                                           __LINE__, false);
    } else {
        std::fprintf(stderr, "ERROR: %s\n", description);
    }
    return godot::String();
}

}  // namespace orvane_plugin
