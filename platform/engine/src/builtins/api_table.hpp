// The engine API facts a binding looks up by name: every builtin method, constructor, destructor,
// operator evaluator, member, constant and utility function of the engine, and the methods of
// every engine class, with the engine's hashes. One table per kind, all from api_table.gen.inc
// (written by tools/gen_api_table.py from the engine's own API description).
//
// Type names in return_type / arguments are the engine's ("int", "float", "bool", "String",
// "Variant", "Object", ...; "" for no return value), arguments comma-separated. A vararg entry
// takes Variants.
#pragma once

#include <gdextension_interface.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvane {
namespace engine {
namespace builtins {

struct BuiltinMethodRow {
    GDExtensionVariantType type;
    const char *name;
    GDExtensionInt hash;
    bool is_static;
    bool is_vararg;
    const char *return_type;
    const char *arguments;
};

struct ConstructorRow {
    GDExtensionVariantType type;
    int32_t index;
    const char *arguments;
};

struct DestructorRow {
    GDExtensionVariantType type;
};

// right NIL: the right operand is a Variant (or there is none, for a unary operator).
struct OperatorRow {
    GDExtensionVariantOperator op;
    GDExtensionVariantType left;
    GDExtensionVariantType right;
    GDExtensionVariantType result;
};

struct MemberRow {
    GDExtensionVariantType type;
    const char *name;
    const char *member_type;
};

struct ConstantRow {
    GDExtensionVariantType type;
    const char *name;
    const char *constant_type;
    const char *value;  // as the engine's description writes it ("Vector2(0, 0)", "1")
};

struct UtilityFunctionRow {
    const char *name;
    GDExtensionInt hash;
    bool is_vararg;
    const char *return_type;
    const char *arguments;
};

struct ClassRow {
    const char *name;
    const char *parent;  // "" for Object
};

struct ClassMethodRow {
    const char *class_name;  // the engine's name ("ClassDB", not godot-cpp's ClassDBSingleton)
    const char *name;
    GDExtensionInt hash;
    bool is_vararg;
    const char *return_type;
    const char *arguments;
};

inline constexpr BuiltinMethodRow kBuiltinMethods[] = {
#define ORVANE_API_BUILTIN_METHOD(type, name, hash, is_static, is_vararg, ret, args) \
    {GDEXTENSION_VARIANT_TYPE_##type, name, hash, is_static, is_vararg, ret, args},
#include "builtins/api_table.gen.inc"
};

inline constexpr ConstructorRow kConstructors[] = {
#define ORVANE_API_CONSTRUCTOR(type, index, args) {GDEXTENSION_VARIANT_TYPE_##type, index, args},
#include "builtins/api_table.gen.inc"
};

inline constexpr DestructorRow kDestructors[] = {
#define ORVANE_API_DESTRUCTOR(type) {GDEXTENSION_VARIANT_TYPE_##type},
#include "builtins/api_table.gen.inc"
};

inline constexpr OperatorRow kOperators[] = {
#define ORVANE_API_OPERATOR(op, left, right, result)               \
    {GDEXTENSION_VARIANT_OP_##op, GDEXTENSION_VARIANT_TYPE_##left, \
     GDEXTENSION_VARIANT_TYPE_##right, GDEXTENSION_VARIANT_TYPE_##result},
#include "builtins/api_table.gen.inc"
};

inline constexpr MemberRow kMembers[] = {
#define ORVANE_API_MEMBER(type, name, member_type) \
    {GDEXTENSION_VARIANT_TYPE_##type, name, member_type},
#include "builtins/api_table.gen.inc"
};

inline constexpr ConstantRow kConstants[] = {
#define ORVANE_API_CONSTANT(type, name, constant_type, value) \
    {GDEXTENSION_VARIANT_TYPE_##type, name, constant_type, value},
#include "builtins/api_table.gen.inc"
};

inline constexpr UtilityFunctionRow kUtilityFunctions[] = {
#define ORVANE_API_UTILITY_FUNCTION(name, hash, is_vararg, ret, args) \
    {name, hash, is_vararg, ret, args},
#include "builtins/api_table.gen.inc"
};

// The engine classes and their methods (thousands of rows) are searched in api_table.cpp only.

// Searches. Each answers the row with that key and hash, or nullptr; *r_name_known (when given)
// tells whether the name exists with another hash.
const BuiltinMethodRow *find_builtin_method(GDExtensionVariantType p_type, std::string_view p_name,
                                            GDExtensionInt p_hash, bool *r_name_known = nullptr);
const UtilityFunctionRow *find_utility_function(std::string_view p_name, GDExtensionInt p_hash,
                                                bool *r_name_known = nullptr);
const ClassMethodRow *find_class_method(std::string_view p_class, std::string_view p_name,
                                        GDExtensionInt p_hash, bool *r_name_known = nullptr);
const ClassRow *find_class(std::string_view p_name);
// The method as the engine finds it for p_class: declared by p_class or the nearest class it
// inherits from, with that hash; *r_name_known tells whether the name exists on the way.
const ClassMethodRow *find_inherited_class_method(std::string_view p_class, std::string_view p_name,
                                                  GDExtensionInt p_hash, bool *r_name_known);
const ConstructorRow *find_constructor(GDExtensionVariantType p_type, int32_t p_index);
const DestructorRow *find_destructor(GDExtensionVariantType p_type);
const OperatorRow *find_operator(GDExtensionVariantOperator p_op, GDExtensionVariantType p_left,
                                 GDExtensionVariantType p_right);
const MemberRow *find_member(GDExtensionVariantType p_type, std::string_view p_name);
const ConstantRow *find_constant(GDExtensionVariantType p_type, std::string_view p_name);

// The row of kClassMethods at p_bind, or nullptr when p_bind is none (found by address).
const ClassMethodRow *as_class_method_row(const void *p_bind);

// The index of a row in its table.
template <typename Row, std::size_t N>
constexpr std::size_t row_index(const Row (&p_table)[N], const Row *p_row) {
    return static_cast<std::size_t>(p_row - p_table);
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
