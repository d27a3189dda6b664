// UtilityFunctions: the engine's print utility.
#include <godot_cpp/variant/utility_functions.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string_name.hpp>

namespace godot {

void UtilityFunctions::print_internal(const Variant **p_args, GDExtensionInt p_arg_count) {
    if (internal::gdextension_interface_variant_get_ptr_utility_function == nullptr) {
        return;
    }
    // Looked up on every call: a library loaded again talks to a new engine.
    const StringName name("print");
    GDExtensionPtrUtilityFunction function =
        internal::gdextension_interface_variant_get_ptr_utility_function(name._native_ptr(),
                                                                         2648703342);
    if (function == nullptr) {
        internal::report_error("The engine has no print utility.", __func__, __FILE__, __LINE__);
        return;
    }
    Variant result;
    function(result._native_ptr(), reinterpret_cast<GDExtensionConstTypePtr *>(p_args),
             static_cast<int>(p_arg_count));
}

}  // namespace godot
