// The groups of interface functions behind Engine::get_proc_address. Each group answers the names
// it implements with its own function (cast to GDExtensionInterfaceFunctionPtr from exactly the
// interface typedef of that name) and nullptr for every other name; proc_table.cpp asks them in
// turn and gives the names nobody implements a typed "not supported" stub.
#pragma once

#include <gdextension_interface.h>

#include <cstddef>
#include <cstring>

namespace orvane {
namespace engine {
namespace interface {

// One row of a group's table: an interface function's name and the host's function for it.
struct NamedFunction {
    const char *name;
    GDExtensionInterfaceFunctionPtr function;
};

// p_function as the table stores it; F is the interface typedef of the row's name, so a function
// of another signature does not compile.
template <typename F>
GDExtensionInterfaceFunctionPtr as_interface(F p_function) {
    return reinterpret_cast<GDExtensionInterfaceFunctionPtr>(p_function);
}

// The function of the row named p_name in p_table; nullptr for a null name or one not in it.
template <std::size_t N>
GDExtensionInterfaceFunctionPtr find_named(const NamedFunction (&p_table)[N], const char *p_name) {
    if (p_name == nullptr) {
        return nullptr;
    }
    for (const NamedFunction &row : p_table) {
        if (std::strcmp(row.name, p_name) == 0) {
            return row.function;
        }
    }
    return nullptr;
}

// Values side (src/interface): variant_* (the Variant itself),
// get_variant_from/to_type_constructor, variant_get_ptr_internal_getter.
GDExtensionInterfaceFunctionPtr lookup_variant(const char *p_name);
// string_*, string_name_new_with_*.
GDExtensionInterfaceFunctionPtr lookup_string(const char *p_name);
// packed_*_array_operator_index(_const), array_*, dictionary_*.
GDExtensionInterfaceFunctionPtr lookup_container(const char *p_name);

// Object side (src/objects): object_*, classdb_*, global_get_singleton, get_library_path, ref_*,
// mem_*, print_*, get_godot_version, editor_*, get_native_struct_size, callable_custom_*.
GDExtensionInterfaceFunctionPtr lookup_objects(const char *p_name);

// Builtin types (src/builtins): variant_get_ptr_builtin_method/_constructor/_destructor/
// _operator_evaluator/_utility_function/_getter/_setter/_indexed_*/_keyed_*,
// variant_get_constant_value, variant_construct, variant_call_static.
GDExtensionInterfaceFunctionPtr lookup_builtins(const char *p_name);

// The host's own function of that name, from whichever group implements it, ignoring
// withholding (the host's own pointer calls use it); nullptr when no group implements the name
// (unsupported stubs are not returned).
GDExtensionInterfaceFunctionPtr find_host_function(const char *p_name);

// The host's own function, cast back to its interface typedef F; nullptr when there is none.
template <typename F>
F host_function(const char *p_name) {
    return reinterpret_cast<F>(find_host_function(p_name));
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
