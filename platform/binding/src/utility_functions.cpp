// UtilityFunctions: the engine's print utility, found by GDExtensionBinding::init by name and hash.
#include <godot_cpp/variant/utility_functions.hpp>

#include <godot_cpp/godot.hpp>

#include "variant/builtin_bindings.hpp"

namespace godot {

void UtilityFunctions::print_internal(const Variant **p_args, GDExtensionInt p_arg_count) {
    const GDExtensionPtrUtilityFunction print = internal::builtins.utility_print;
    if (print == nullptr) {
        if (internal::gdextension_interface_print_error != nullptr) {
            internal::report_missing("the print utility");
        }
        return;  // no engine: nothing to print to
    }
    // print returns nothing: no result slot, as the engine expects.
    print(nullptr, reinterpret_cast<GDExtensionConstTypePtr *>(p_args),
          static_cast<int>(p_arg_count));
}

}  // namespace godot
