// The engine functions behind the layer's value types: constructors, destructors, operator
// evaluators, builtin methods and utility functions, looked up once by GDExtensionBinding::init
// (methods and utilities by name and the engine's hash). One list per kind; every member of
// Builtins and its lookup come from these lists.
#pragma once

#include <gdextension_interface.h>

#include <cstdint>
#include <initializer_list>

// (class, variant type, method, hash)
#define ORVANE_BUILTIN_METHODS(X)                                       \
    X(String, STRING, length, 3173160232)                               \
    X(String, STRING, substr, 787537301)                                \
    X(String, STRING, find, 1760645412)                                 \
    X(String, STRING, begins_with, 2566493496)                          \
    X(String, STRING, ends_with, 2566493496)                            \
    X(String, STRING, split, 1252735785)                                \
    X(String, STRING, join, 3595973238)                                 \
    X(String, STRING, to_upper, 3942272618)                             \
    X(String, STRING, to_lower, 3942272618)                             \
    X(String, STRING, strip_edges, 907855311)                           \
    X(String, STRING, hash, 3173160232)                                 \
    X(String, STRING, is_empty, 3918633141)                             \
    X(String, STRING, contains, 2566493496)                             \
    X(String, STRING, is_valid_int, 3918633141)                         \
    X(String, STRING, to_int, 3173160232)                               \
    X(String, STRING, to_float, 466405837)                              \
    X(String, STRING, trim_prefix, 3134094431)                          \
    X(String, STRING, trim_suffix, 3134094431)                          \
    X(String, STRING, repeat, 2162347432)                               \
    X(String, STRING, num_scientific, 2710373411)                       \
    X(String, STRING, num, 1555901022)                                  \
    X(String, STRING, num_int64, 2111271071)                            \
    X(String, STRING, num_uint64, 2111271071)                           \
    X(String, STRING, chr, 897497541)                                   \
    X(StringName, STRING_NAME, length, 3173160232)                      \
    X(StringName, STRING_NAME, is_empty, 3918633141)                    \
    X(StringName, STRING_NAME, hash, 3173160232)                        \
    X(Array, ARRAY, size, 3173160232)                                   \
    X(Array, ARRAY, is_empty, 3918633141)                               \
    X(Array, ARRAY, clear, 3218959716)                                  \
    X(Array, ARRAY, resize, 848867239)                                  \
    X(Array, ARRAY, push_back, 3316032543)                              \
    X(Array, ARRAY, append, 3316032543)                                 \
    X(Array, ARRAY, append_array, 2307260970)                           \
    X(Array, ARRAY, insert, 3176316662)                                 \
    X(Array, ARRAY, remove_at, 2823966027)                              \
    X(Array, ARRAY, has, 3680194679)                                    \
    X(Array, ARRAY, find, 2336346817)                                   \
    X(Array, ARRAY, duplicate, 636440122)                               \
    X(Dictionary, DICTIONARY, size, 3173160232)                         \
    X(Dictionary, DICTIONARY, is_empty, 3918633141)                     \
    X(Dictionary, DICTIONARY, has, 3680194679)                          \
    X(Dictionary, DICTIONARY, get, 2205440559)                          \
    X(Dictionary, DICTIONARY, set, 2175348267)                          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, size, 3173160232)           \
    X(PackedInt32Array, PACKED_INT32_ARRAY, is_empty, 3918633141)       \
    X(PackedInt32Array, PACKED_INT32_ARRAY, set, 3638975848)            \
    X(PackedInt32Array, PACKED_INT32_ARRAY, push_back, 694024632)       \
    X(PackedInt32Array, PACKED_INT32_ARRAY, append, 694024632)          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, append_array, 1087733270)   \
    X(PackedInt32Array, PACKED_INT32_ARRAY, remove_at, 2823966027)      \
    X(PackedInt32Array, PACKED_INT32_ARRAY, insert, 1487112728)         \
    X(PackedInt32Array, PACKED_INT32_ARRAY, fill, 2823966027)           \
    X(PackedInt32Array, PACKED_INT32_ARRAY, resize, 848867239)          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, clear, 3218959716)          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, has, 931488181)             \
    X(PackedInt32Array, PACKED_INT32_ARRAY, reverse, 3218959716)        \
    X(PackedInt32Array, PACKED_INT32_ARRAY, slice, 1216021098)          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, sort, 3218959716)           \
    X(PackedInt32Array, PACKED_INT32_ARRAY, duplicate, 1997843129)      \
    X(PackedInt32Array, PACKED_INT32_ARRAY, find, 2984303840)           \
    X(PackedInt32Array, PACKED_INT32_ARRAY, rfind, 2984303840)          \
    X(PackedInt32Array, PACKED_INT32_ARRAY, count, 4103005248)          \
    X(PackedStringArray, PACKED_STRING_ARRAY, size, 3173160232)         \
    X(PackedStringArray, PACKED_STRING_ARRAY, is_empty, 3918633141)     \
    X(PackedStringArray, PACKED_STRING_ARRAY, set, 725585539)           \
    X(PackedStringArray, PACKED_STRING_ARRAY, push_back, 816187996)     \
    X(PackedStringArray, PACKED_STRING_ARRAY, append, 816187996)        \
    X(PackedStringArray, PACKED_STRING_ARRAY, append_array, 1120103966) \
    X(PackedStringArray, PACKED_STRING_ARRAY, remove_at, 2823966027)    \
    X(PackedStringArray, PACKED_STRING_ARRAY, insert, 2432393153)       \
    X(PackedStringArray, PACKED_STRING_ARRAY, fill, 3174917410)         \
    X(PackedStringArray, PACKED_STRING_ARRAY, resize, 848867239)        \
    X(PackedStringArray, PACKED_STRING_ARRAY, clear, 3218959716)        \
    X(PackedStringArray, PACKED_STRING_ARRAY, has, 2566493496)          \
    X(PackedStringArray, PACKED_STRING_ARRAY, reverse, 3218959716)      \
    X(PackedStringArray, PACKED_STRING_ARRAY, slice, 2094601407)        \
    X(PackedStringArray, PACKED_STRING_ARRAY, sort, 3218959716)         \
    X(PackedStringArray, PACKED_STRING_ARRAY, duplicate, 2991231410)    \
    X(PackedStringArray, PACKED_STRING_ARRAY, find, 1760645412)         \
    X(PackedStringArray, PACKED_STRING_ARRAY, rfind, 1760645412)        \
    X(PackedStringArray, PACKED_STRING_ARRAY, count, 2920860731)

// (class, variant type, constructor index): 0 makes the empty value, 1 copies.
#define ORVANE_BUILTIN_CONSTRUCTORS(X)                          \
    X(String, STRING, 0)                                        \
    X(String, STRING, 1)                                        \
    X(String, STRING, 2) /* from StringName */                  \
    X(StringName, STRING_NAME, 0)                               \
    X(StringName, STRING_NAME, 1)                               \
    X(StringName, STRING_NAME, 2) /* from String */             \
    X(Array, ARRAY, 0)                                          \
    X(Array, ARRAY, 1)                                          \
    X(Array, ARRAY, 4) /* from PackedInt32Array */              \
    X(Array, ARRAY, 8) /* from PackedStringArray */             \
    X(Dictionary, DICTIONARY, 0)                                \
    X(Dictionary, DICTIONARY, 1)                                \
    X(PackedInt32Array, PACKED_INT32_ARRAY, 0)                  \
    X(PackedInt32Array, PACKED_INT32_ARRAY, 1)                  \
    X(PackedInt32Array, PACKED_INT32_ARRAY, 2) /* from Array */ \
    X(PackedStringArray, PACKED_STRING_ARRAY, 0)                \
    X(PackedStringArray, PACKED_STRING_ARRAY, 1)                \
    X(PackedStringArray, PACKED_STRING_ARRAY, 2) /* from Array */

// (class, variant type): the types with a destructor.
#define ORVANE_BUILTIN_DESTRUCTORS(X)       \
    X(String, STRING)                       \
    X(StringName, STRING_NAME)              \
    X(Array, ARRAY)                         \
    X(Dictionary, DICTIONARY)               \
    X(PackedInt32Array, PACKED_INT32_ARRAY) \
    X(PackedStringArray, PACKED_STRING_ARRAY)

// (left class, left type, operator, right class, right type)
#define ORVANE_BUILTIN_OPERATORS(X)                                                          \
    X(String, STRING, EQUAL, String, STRING)                                                 \
    X(String, STRING, NOT_EQUAL, String, STRING)                                             \
    X(String, STRING, LESS, String, STRING)                                                  \
    X(String, STRING, LESS_EQUAL, String, STRING)                                            \
    X(String, STRING, GREATER, String, STRING)                                               \
    X(String, STRING, GREATER_EQUAL, String, STRING)                                         \
    X(String, STRING, ADD, String, STRING)                                                   \
    X(String, STRING, EQUAL, StringName, STRING_NAME)                                        \
    X(String, STRING, NOT_EQUAL, StringName, STRING_NAME)                                    \
    X(String, STRING, ADD, StringName, STRING_NAME)                                          \
    X(StringName, STRING_NAME, EQUAL, StringName, STRING_NAME)                               \
    X(StringName, STRING_NAME, NOT_EQUAL, StringName, STRING_NAME)                           \
    X(StringName, STRING_NAME, LESS, StringName, STRING_NAME)                                \
    X(StringName, STRING_NAME, EQUAL, String, STRING)                                        \
    X(StringName, STRING_NAME, NOT_EQUAL, String, STRING)                                    \
    X(StringName, STRING_NAME, ADD, String, STRING)                                          \
    X(Array, ARRAY, EQUAL, Array, ARRAY)                                                     \
    X(Array, ARRAY, NOT_EQUAL, Array, ARRAY)                                                 \
    X(PackedInt32Array, PACKED_INT32_ARRAY, EQUAL, PackedInt32Array, PACKED_INT32_ARRAY)     \
    X(PackedInt32Array, PACKED_INT32_ARRAY, NOT_EQUAL, PackedInt32Array, PACKED_INT32_ARRAY) \
    X(PackedStringArray, PACKED_STRING_ARRAY, EQUAL, PackedStringArray, PACKED_STRING_ARRAY) \
    X(PackedStringArray, PACKED_STRING_ARRAY, NOT_EQUAL, PackedStringArray, PACKED_STRING_ARRAY)

// (function, hash)
#define ORVANE_UTILITY_FUNCTIONS(X) X(print, 2648703342)

namespace godot {
namespace internal {

// Holds one typed pointer for each engine function in the five lists above, along with the
// conversion arrays, and offers the inline helpers through which the value types use them. A
// shorthand macro at the end of the header supplies a pointer together with its printable name;
// the helper tests the pointer, then either calls the engine or reports the name and returns. The
// value types share the single table builtins, so their calls reach the engine only between
// init_builtin_bindings and clear_builtin_bindings. One new line in a list yields the member, its
// lookup and its check for null, since all three are generated from that list.
struct Builtins {
// Pastes class and method into the member name, so the entry for Array and push_back declares
// Array_push_back. The lookup and ORVANE_METHOD build the same name, so the three patterns must
// change together. Type and hash are unused here but stay as parameters because each list entry
// passes four arguments. Listing a method twice for one class would declare the member twice and
// fail to compile.
#define ORVANE_METHOD_MEMBER(m_class, m_type, m_name, m_hash) \
    GDExtensionPtrBuiltInMethod m_class##_##m_name = nullptr;
    // The list calls the macro it is given once per entry, which turns it into a run of
    // declarations. The macro is undefined right after, so that it does not leak into the sources
    // that include this header.
    ORVANE_BUILTIN_METHODS(ORVANE_METHOD_MEMBER)
#undef ORVANE_METHOD_MEMBER
#define ORVANE_CONSTRUCTOR_MEMBER(m_class, m_type, m_index) \
    GDExtensionPtrConstructor m_class##_constructor_##m_index = nullptr;
    ORVANE_BUILTIN_CONSTRUCTORS(ORVANE_CONSTRUCTOR_MEMBER)
#undef ORVANE_CONSTRUCTOR_MEMBER
#define ORVANE_DESTRUCTOR_MEMBER(m_class, m_type) \
    GDExtensionPtrDestructor m_class##_destructor = nullptr;
    ORVANE_BUILTIN_DESTRUCTORS(ORVANE_DESTRUCTOR_MEMBER)
#undef ORVANE_DESTRUCTOR_MEMBER
#define ORVANE_OPERATOR_MEMBER(m_left, m_left_type, m_op, m_right, m_right_type) \
    GDExtensionPtrOperatorEvaluator m_left##_##m_op##_##m_right = nullptr;
    ORVANE_BUILTIN_OPERATORS(ORVANE_OPERATOR_MEMBER)
#undef ORVANE_OPERATOR_MEMBER
#define ORVANE_UTILITY_MEMBER(m_name, m_hash) \
    GDExtensionPtrUtilityFunction utility_##m_name = nullptr;
    ORVANE_UTILITY_FUNCTIONS(ORVANE_UTILITY_MEMBER)
#undef ORVANE_UTILITY_MEMBER
    // Variant <-> value conversions, by GDExtensionVariantType (NIL has none).
    GDExtensionVariantFromTypeConstructorFunc from_type[GDEXTENSION_VARIANT_TYPE_VARIANT_MAX] = {};
    // The opposite direction of from_type: an entry here builds a typed value from a Variant,
    // while one there builds a Variant from a typed value. The index is the raw enum value without
    // a bounds check, so it must be below GDEXTENSION_VARIANT_TYPE_VARIANT_MAX. Slot 0 stays null,
    // and the other slots are null until the lookup has run, so users test the pointer before
    // calling it.
    GDExtensionTypeFromVariantConstructorFunc to_type[GDEXTENSION_VARIANT_TYPE_VARIANT_MAX] = {};
};

// One table for the whole library, without a lock: filling and clearing it must not overlap with
// calls on other threads. Its members are initialised with constants, so it already holds nulls
// when constructors of other global objects run. A value type constructed that early finds a null
// constructor, which is reported, and not an indeterminate pointer.
extern Builtins builtins;

// What init_builtin_bindings found.
enum class BuiltinLookup {
    // No counted pointer was null: both conversions of each type after NIL, and each entry of the
    // five lists.
    COMPLETE,
    // The engine gave no function for some (it reported each).
    MISSING_FUNCTIONS,
    // The name of a method could not be made (the engine reported why); the lookup stopped there.
    OUT_OF_MEMORY,
};

// Looks everything up; called by GDExtensionBinding::init once the interface functions are loaded.
// The load is refused unless the lookup is complete, so that no call is skipped later on.
BuiltinLookup init_builtin_bindings();
// Forgets everything (the library is done with the engine).
void clear_builtin_bindings();

// Reports, through the engine's print_error, that an engine function the layer needs is missing.
void report_missing(const char *p_what) noexcept;

// Calls a builtin method (p_base null for a static one); a missing one is reported and leaves
// r_return as it was.
inline void call_builtin(GDExtensionPtrBuiltInMethod p_method, const char *p_what,
                         const void *p_base, std::initializer_list<GDExtensionConstTypePtr> p_args,
                         void *r_return) {
    // Since r_return is left alone here, the caller's starting value becomes the answer, and
    // callers choose it with that in mind. Dictionary::size starts from 0 and Dictionary::is_empty
    // from 1, so without the engine functions both describe an empty dictionary.
    if (p_method == nullptr) {
        report_missing(p_what);
        return;
    }
    // The engine's function type takes a mutable base even for methods that only read, hence the
    // const_cast; the compiler no longer guards constness here, so const callers must name methods
    // that do not modify the value. An empty list is passed as null, because begin() of an empty
    // initializer_list need not be a usable pointer. The list and temporaries in it live until the
    // caller's full expression ends, which covers the call. For {&p_begin, &p_end} the count
    // passed is 2.
    p_method(const_cast<void *>(p_base), p_args.size() == 0 ? nullptr : p_args.begin(), r_return,
             static_cast<int>(p_args.size()));
}

// Builds a value in raw storage. The engine does not release what was there before, so r_base must
// hold no live value: assignment operators destroy the old one first. The storage must also be
// zero on entry, because a missing constructor leaves it untouched and the object is used and
// later destroyed as it stands.
inline void construct_builtin(GDExtensionPtrConstructor p_constructor, const char *p_what,
                              void *r_base, std::initializer_list<GDExtensionConstTypePtr> p_args) {
    if (p_constructor == nullptr) {
        report_missing(p_what);
        return;  // the storage stays zero: the engine's empty value
    }
    // No argument count is passed, since the constructor index already fixes it. The list must
    // match that index: nothing for 0, and one source value for the copy constructor 1. A shorter
    // list would make the engine read past its end.
    p_constructor(r_base, p_args.size() == 0 ? nullptr : p_args.begin());
}

// Takes no name and reports nothing, because a null destructor is an expected state before the
// lookup and after the clearing. The bytes at p_base are not reset here. A caller that goes on
// using the storage has to zero it, as the copy assignments do, or a later destruction would
// release the same data twice.
inline void destroy_builtin(GDExtensionPtrDestructor p_destructor, void *p_base) {
    // Without an engine (never connected, or already gone) there is nothing to give back to.
    if (p_destructor != nullptr) {
        p_destructor(p_base);
    }
}

// The type behind r_result depends on the operator; the equality operators of the packed arrays,
// for one, write a GDExtensionBool. No size is passed, so the caller has to supply storage of the
// right type. With a missing evaluator the result keeps its starting value: the packed arrays
// start both == and != from 0, so both then answer false.
inline void evaluate_builtin(GDExtensionPtrOperatorEvaluator p_operator, const char *p_what,
                             const void *p_left, const void *p_right, void *r_result) {
    if (p_operator == nullptr) {
        report_missing(p_what);
        return;
    }
    p_operator(p_left, p_right, r_result);
}

}  // namespace internal
}  // namespace godot

// Shorthands for the value sources: ORVANE_METHOD(String, to_upper) is the pointer and its name.
#define ORVANE_METHOD(m_class, m_name) \
    ::godot::internal::builtins.m_class##_##m_name, #m_class "." #m_name
// Expands to two arguments separated by a comma, to fit the first two parameters of
// construct_builtin. ORVANE_CONSTRUCTOR(String, 2) gives the member String_constructor_2 and the
// text "String constructor 2", joined from adjacent literals. The index must be a literal number,
// as it is pasted into the member name.
#define ORVANE_CONSTRUCTOR(m_class, m_index) \
    ::godot::internal::builtins.m_class##_constructor_##m_index, #m_class " constructor " #m_index
// Gives the pointer alone, because destroy_builtin has no parameter for a name.
#define ORVANE_DESTRUCTOR(m_class) ::godot::internal::builtins.m_class##_destructor
// ORVANE_OPERATOR(String, ADD, StringName) gives the member String_ADD_StringName and the text
// "String ADD StringName". The order of the operands is part of the name, so each order needs its
// own list entry; a combination that is not listed fails to compile.
#define ORVANE_OPERATOR(m_left, m_op, m_right) \
    ::godot::internal::builtins.m_left##_##m_op##_##m_right, #m_left " " #m_op " " #m_right
