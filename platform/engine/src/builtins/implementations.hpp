// What the implementation files of the builtins give the lookups: the builtin methods they
// implement, and the constructor / destructor / operator / utility function for a table row (or
// nullptr when this host has none, so that the lookup hands out the row's "not supported" stub).
#pragma once

#include "builtins/api_table.hpp"

#include <gdextension_interface.h>

#include <cstddef>

namespace orvane {
namespace engine {
namespace builtins {

struct MethodImpl {
    GDExtensionVariantType type;
    const char *name;
    GDExtensionPtrBuiltInMethod function;
};

struct MethodImpls {
    const MethodImpl *data;
    std::size_t size;
    const MethodImpl *begin() const { return data; }
    const MethodImpl *end() const { return data + size; }
};

template <std::size_t N>
MethodImpls method_impls(const MethodImpl (&p_impls)[N]) {
    return {p_impls, N};
}

MethodImpls string_methods();     // string_methods.cpp: String and StringName
MethodImpls container_methods();  // container_methods.cpp: Array, Dictionary, packed arrays

GDExtensionPtrConstructor constructor_function(const ConstructorRow &p_row);  // constructors.cpp
GDExtensionPtrDestructor destructor_function(const DestructorRow &p_row);     // constructors.cpp
GDExtensionPtrOperatorEvaluator operator_function(const OperatorRow &p_row);  // operators.cpp
GDExtensionPtrUtilityFunction utility_function(
    const UtilityFunctionRow &p_row);  // utility_functions.cpp

// The interface functions of each file, by name (nullptr for a name it does not have).
GDExtensionInterfaceFunctionPtr lookup_member_access(const char *p_name);  // member_access.cpp
GDExtensionInterfaceFunctionPtr lookup_variant_calls(const char *p_name);  // variant_calls.cpp

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
