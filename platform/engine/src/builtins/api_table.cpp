// Searches of the API tables.
#include "builtins/api_table.hpp"

namespace orvane {
namespace engine {
namespace builtins {
namespace {

// The row of p_table whose key matches and whose hash is p_hash.
template <typename Row, std::size_t N, typename Key>
const Row *find_hashed(const Row (&p_table)[N], Key &&p_key_matches, GDExtensionInt p_hash,
                       bool *r_name_known) {
    bool known = false;
    const Row *found = nullptr;
    for (const Row &row : p_table) {
        if (p_key_matches(row)) {
            known = true;
            if (row.hash == p_hash) {
                found = &row;
                break;
            }
        }
    }
    if (r_name_known != nullptr) {
        *r_name_known = known;
    }
    return found;
}

}  // namespace

const BuiltinMethodRow *find_builtin_method(GDExtensionVariantType p_type, std::string_view p_name,
                                            GDExtensionInt p_hash, bool *r_name_known) {
    return find_hashed(
        kBuiltinMethods,
        [&](const BuiltinMethodRow &p_row) { return p_row.type == p_type && p_name == p_row.name; },
        p_hash, r_name_known);
}

const UtilityFunctionRow *find_utility_function(std::string_view p_name, GDExtensionInt p_hash,
                                                bool *r_name_known) {
    return find_hashed(
        kUtilityFunctions, [&](const UtilityFunctionRow &p_row) { return p_name == p_row.name; },
        p_hash, r_name_known);
}

const ClassMethodRow *find_class_method(std::string_view p_class, std::string_view p_name,
                                        GDExtensionInt p_hash, bool *r_name_known) {
    return find_hashed(
        kClassMethods,
        [&](const ClassMethodRow &p_row) {
            return p_class == p_row.class_name && p_name == p_row.name;
        },
        p_hash, r_name_known);
}

const ConstructorRow *find_constructor(GDExtensionVariantType p_type, int32_t p_index) {
    for (const ConstructorRow &row : kConstructors) {
        if (row.type == p_type && row.index == p_index) {
            return &row;
        }
    }
    return nullptr;
}

const DestructorRow *find_destructor(GDExtensionVariantType p_type) {
    for (const DestructorRow &row : kDestructors) {
        if (row.type == p_type) {
            return &row;
        }
    }
    return nullptr;
}

const OperatorRow *find_operator(GDExtensionVariantOperator p_op, GDExtensionVariantType p_left,
                                 GDExtensionVariantType p_right) {
    for (const OperatorRow &row : kOperators) {
        if (row.op == p_op && row.left == p_left && row.right == p_right) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
