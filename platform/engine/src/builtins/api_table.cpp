// Searches of the API tables.
#include "builtins/api_table.hpp"

#include <iterator>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

constexpr ClassRow kClasses[] = {
#define ORVANE_API_CLASS(class_name, parent) {class_name, parent},
#include "builtins/api_table.gen.inc"
};

constexpr ClassMethodRow kClassMethods[] = {
#define ORVANE_API_CLASS_METHOD(class_name, name, hash, is_vararg, ret, args) \
    {class_name, name, hash, is_vararg, ret, args},
#include "builtins/api_table.gen.inc"
};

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
    // The type is part of the key, so the same name on another builtin type does not make the name
    // known.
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
    // Looks only at rows declared by p_class itself; find_inherited_class_method adds the walk up
    // the parents.
    return find_hashed(
        kClassMethods,
        [&](const ClassMethodRow &p_row) {
            return p_class == p_row.class_name && p_name == p_row.name;
        },
        p_hash, r_name_known);
}

// A linear search by exact name. The nullptr for a name without a row, such as the empty parent of
// Object, is what ends the walk in find_inherited_class_method.
const ClassRow *find_class(std::string_view p_name) {
    for (const ClassRow &row : kClasses) {
        if (p_name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// Unlike in the other searches, r_name_known must not be null here, as it is written without a
// test. For an unknown class the loop does not run and the flag stays false.
const ClassMethodRow *find_inherited_class_method(std::string_view p_class, std::string_view p_name,
                                                  GDExtensionInt p_hash, bool *r_name_known) {
    *r_name_known = false;
    // A class that has the name with another hash does not end the walk. If a child declares it
    // with hash 5, its parent with hash 7, and 7 is asked for, the first round only sets the flag
    // and the second returns the parent's row.
    for (const ClassRow *row = find_class(p_class); row != nullptr; row = find_class(row->parent)) {
        bool known = false;
        if (const ClassMethodRow *method = find_class_method(row->name, p_name, p_hash, &known)) {
            *r_name_known = true;
            return method;
        }
        *r_name_known = *r_name_known || known;
    }
    return nullptr;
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

// Operand order counts and no conversion is tried: the caller passes the exact types, with NIL on
// the right where the table has it.
const OperatorRow *find_operator(GDExtensionVariantOperator p_op, GDExtensionVariantType p_left,
                                 GDExtensionVariantType p_right) {
    for (const OperatorRow &row : kOperators) {
        if (row.op == p_op && row.left == p_left && row.right == p_right) {
            return &row;
        }
    }
    return nullptr;
}

const MemberRow *find_member(GDExtensionVariantType p_type, std::string_view p_name) {
    for (const MemberRow &row : kMembers) {
        if (row.type == p_type && p_name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

const ConstantRow *find_constant(GDExtensionVariantType p_type, std::string_view p_name) {
    for (const ConstantRow &row : kConstants) {
        if (row.type == p_type && p_name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

const ClassMethodRow *as_class_method_row(const void *p_bind) {
    // By address: any pointer may come in, so it is compared as a number before it is used.
    const auto address = reinterpret_cast<std::uintptr_t>(p_bind);
    const auto begin = reinterpret_cast<std::uintptr_t>(std::begin(kClassMethods));
    // The lower bound is tested first, because the unsigned subtraction would wrap for a smaller
    // address; this also turns away null. The remainder test refuses a pointer into the middle of
    // a row. With rows of 48 bytes, offset 96 is row 2, offset 100 gives nullptr, and so does the
    // address just past the last row.
    if (address < begin || address - begin >= sizeof(kClassMethods) ||
        (address - begin) % sizeof(ClassMethodRow) != 0) {
        return nullptr;
    }
    return &kClassMethods[(address - begin) / sizeof(ClassMethodRow)];
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
