// Looking up the engine functions behind the value types.
#include "variant/builtin_bindings.hpp"

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string_name.hpp>

#include <cstdio>

namespace godot {
namespace internal {

// Fills and empties the one table of engine function pointers that the value types call through.
// The lookup runs in two stages: conversions, constructors, destructors and operators go into a
// local table first, and once that is published in builtins, StringName values can be made to look
// up methods and utility functions by name. A last pass over the same lists counts the null
// pointers and so decides the result. Clearing sets the pointers back to null, the state in which
// the helpers in the header skip the engine call.
Builtins builtins;

// Formats into a fixed stack buffer, so reporting needs no heap memory; snprintf cuts a longer
// text at 191 characters plus the terminator. File and line are those of this function, so p_what
// alone tells which function was wanted: for Dictionary.size the text reads "The engine gave no
// function for Dictionary.size; the call is skipped." p_what must not be null, as it is printed
// with %s.
void report_missing(const char *p_what) noexcept {
    char message[192];
    std::snprintf(message, sizeof(message),
                  "The engine gave no function for %s; the call is skipped.", p_what);
    report_error(message, "call", __FILE__, __LINE__);
}

// Nothing is rolled back on a result other than COMPLETE: builtins keeps what was found so far
// until clear_builtin_bindings is called. The interface function pointers used here are called
// without a null check, so they must be loaded first.
BuiltinLookup init_builtin_bindings() {
    // Starts with null in each member, methods and utilities included. Assigning it to builtins
    // therefore also wipes what an earlier lookup left there.
    Builtins found;
    // Starts at 1 because type 0 is NIL, which has no conversion; slot 0 of both arrays stays
    // null.
    for (int type = 1; type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX; type++) {
        const GDExtensionVariantType variant_type = static_cast<GDExtensionVariantType>(type);
        found.from_type[type] =
            gdextension_interface_get_variant_from_type_constructor(variant_type);
        found.to_type[type] = gdextension_interface_get_variant_to_type_constructor(variant_type);
    }
// The index is used twice, as part of the member name and as the argument: the entry (String,
// STRING, 2) fills found.String_constructor_2 with constructor 2 of
// GDEXTENSION_VARIANT_TYPE_STRING.
#define ORVANE_FIND_CONSTRUCTOR(m_class, m_type, m_index)                                      \
    found.m_class##_constructor_##m_index = gdextension_interface_variant_get_ptr_constructor( \
        GDEXTENSION_VARIANT_TYPE_##m_type, m_index);
    ORVANE_BUILTIN_CONSTRUCTORS(ORVANE_FIND_CONSTRUCTOR)
#undef ORVANE_FIND_CONSTRUCTOR
#define ORVANE_FIND_DESTRUCTOR(m_class, m_type) \
    found.m_class##_destructor =                \
        gdextension_interface_variant_get_ptr_destructor(GDEXTENSION_VARIANT_TYPE_##m_type);
    ORVANE_BUILTIN_DESTRUCTORS(ORVANE_FIND_DESTRUCTOR)
#undef ORVANE_FIND_DESTRUCTOR
#define ORVANE_FIND_OPERATOR(m_left, m_left_type, m_op, m_right, m_right_type)                    \
    found.m_left##_##m_op##_##m_right = gdextension_interface_variant_get_ptr_operator_evaluator( \
        GDEXTENSION_VARIANT_OP_##m_op, GDEXTENSION_VARIANT_TYPE_##m_left_type,                    \
        GDEXTENSION_VARIANT_TYPE_##m_right_type);
    ORVANE_BUILTIN_OPERATORS(ORVANE_FIND_OPERATOR)
#undef ORVANE_FIND_OPERATOR
    // The StringName constructor from Latin-1 text needs only the interface function, so the
    // names below can be made before anything else is known. None of them is empty: an empty one
    // is a name the engine could not make.
    builtins = found;
    const StringName empty_name;
    bool names_made = true;
    // Makes one lookup name and records a failure in names_made, which is shared by the method and
    // the utility lookups. Nothing sets the flag back to true, so the first failure ends the
    // making of names in both lists.
    const auto make_name = [&](StringName &r_name, const char *p_text) {
        r_name = StringName(p_text);
        // The comparison itself needs an engine function. If that one was not found, a failed name
        // goes unnoticed here, but the null operator is counted below, so the result still cannot
        // be COMPLETE.
        if (builtins.StringName_EQUAL_StringName != nullptr && r_name == empty_name) {
            names_made = false;
        }
        return names_made;
    };
// The name lives in the if statement, so it is destroyed after its one lookup. names_made is
// tested before make_name, so after a failure the remaining entries do no lookup and their
// pointers stay null. The entry for String and to_upper looks up the text "to_upper" and fills
// builtins.String_to_upper.
#define ORVANE_FIND_METHOD(m_class, m_type, m_name, m_hash)                                 \
    if (StringName name; names_made && make_name(name, #m_name)) {                          \
        builtins.m_class##_##m_name = gdextension_interface_variant_get_ptr_builtin_method( \
            GDEXTENSION_VARIANT_TYPE_##m_type, name._native_ptr(), m_hash);                 \
    }
    ORVANE_BUILTIN_METHODS(ORVANE_FIND_METHOD)
#undef ORVANE_FIND_METHOD
#define ORVANE_FIND_UTILITY(m_name, m_hash)                                                     \
    if (StringName name; names_made && make_name(name, #m_name)) {                              \
        builtins.utility_##m_name =                                                             \
            gdextension_interface_variant_get_ptr_utility_function(name._native_ptr(), m_hash); \
    }
    ORVANE_UTILITY_FUNCTIONS(ORVANE_FIND_UTILITY)
#undef ORVANE_FIND_UTILITY
    if (!names_made) {
        // Returns before the count, because entries after the failed name are null for want of a
        // lookup and would be taken for functions the engine lacks.
        return BuiltinLookup::OUT_OF_MEMORY;
    }

    int missing = 0;
    // The pointers have different function types; the cast to const void * at each use lets one
    // lambda test them all against null.
    const auto count = [&missing](const void *p_function) {
        missing += p_function == nullptr ? 1 : 0;
    };
    // Must start at 1 like the loop that filled the arrays. Counting NIL would add its two null
    // slots, and the result could then never be COMPLETE.
    for (int type = 1; type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX; type++) {
        count(reinterpret_cast<const void *>(builtins.from_type[type]));
        count(reinterpret_cast<const void *>(builtins.to_type[type]));
    }
// Reads from builtins, not from found: methods and utilities were written straight into builtins
// after the copy.
#define ORVANE_COUNT_METHOD(m_class, m_type, m_name, m_hash) \
    count(reinterpret_cast<const void *>(builtins.m_class##_##m_name));
    // The lists that drive the lookup drive the count too, so a new list entry is checked without
    // further code.
    ORVANE_BUILTIN_METHODS(ORVANE_COUNT_METHOD)
#undef ORVANE_COUNT_METHOD
#define ORVANE_COUNT_CONSTRUCTOR(m_class, m_type, m_index) \
    count(reinterpret_cast<const void *>(builtins.m_class##_constructor_##m_index));
    ORVANE_BUILTIN_CONSTRUCTORS(ORVANE_COUNT_CONSTRUCTOR)
#undef ORVANE_COUNT_CONSTRUCTOR
#define ORVANE_COUNT_DESTRUCTOR(m_class, m_type) \
    count(reinterpret_cast<const void *>(builtins.m_class##_destructor));
    ORVANE_BUILTIN_DESTRUCTORS(ORVANE_COUNT_DESTRUCTOR)
#undef ORVANE_COUNT_DESTRUCTOR
#define ORVANE_COUNT_OPERATOR(m_left, m_left_type, m_op, m_right, m_right_type) \
    count(reinterpret_cast<const void *>(builtins.m_left##_##m_op##_##m_right));
    ORVANE_BUILTIN_OPERATORS(ORVANE_COUNT_OPERATOR)
#undef ORVANE_COUNT_OPERATOR
#define ORVANE_COUNT_UTILITY(m_name, m_hash) \
    count(reinterpret_cast<const void *>(builtins.utility_##m_name));
    ORVANE_UTILITY_FUNCTIONS(ORVANE_COUNT_UTILITY)
#undef ORVANE_COUNT_UTILITY
    return missing == 0 ? BuiltinLookup::COMPLETE : BuiltinLookup::MISSING_FUNCTIONS;
}

// After this, destroy_builtin does nothing and the other helpers report and skip. A value that
// still owns engine data must be destroyed before this call if that data is to be given back.
void clear_builtin_bindings() {
    builtins = Builtins();
}

}  // namespace internal
}  // namespace godot
