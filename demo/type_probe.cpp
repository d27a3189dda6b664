#include "type_probe.hpp"

#include <orvane_plugin/exceptions.hpp>
#include <orvane_plugin/method_binding.hpp>

#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/utility_functions.hpp>

#include <cstdint>
#include <cstdio>
#include <new>

namespace OrvaneVM {

void TypeProbe::_bind_methods() {
    // A dynamic call with a wrong argument count is refused before it reaches print_type.
    orvane_plugin::bind_method(godot::D_METHOD("print_type", "variant"), &TypeProbe::print_type);
}

void TypeProbe::print_type(const godot::Variant &variant) const {
    // Nothing is thrown into the engine, whichever binding library runs the call: a line that
    // cannot be made is reported through the engine instead.
    const char *failure = nullptr;
    ORVANE_TRY {
        godot::Array values;
        values.resize(1);
        values[0] = godot::Variant(static_cast<int64_t>(variant.get_type()));
        // print() hands its one argument to the engine's print utility (print_internal, count 1).
        godot::UtilityFunctions::print(godot::String("Type: %d") % values);
        return;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        failure = "print_type: out of memory.";
    }
    ORVANE_CATCH(...) {
        failure = "print_type: an unexpected exception was caught.";
    }
    if (godot::internal::gdextension_interface_print_error != nullptr) {
        godot::internal::gdextension_interface_print_error(failure, __func__, __FILE__, __LINE__,
                                                           false);
    } else {
        std::fprintf(stderr, "ERROR: %s\n", failure);
    }
}

}  // namespace OrvaneVM
