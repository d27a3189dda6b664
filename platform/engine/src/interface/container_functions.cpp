// The container interface functions: element pointers into the packed arrays and Arrays, the
// (inserting) Dictionary index, Array references and typing, on the engine's own containers in the
// caller's storage. An index outside the elements is an error line and nullptr, as in the engine.
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <gdextension_interface.h>

#include <string>

namespace orvane {
namespace engine {
namespace interface {
namespace {

using values::Array;
using values::Dictionary;
using values::PackedArray;
using values::StringName;
using values::Variant;

// Valid indices run from 0 to p_size - 1: with size 3, index 3 is refused, and an empty container
// refuses them all. Negative indices do not count from the end. The error line is written here, so
// callers just return nullptr.
bool index_in_range(const char *p_what, int64_t p_size, GDExtensionInt p_index) {
    if (p_index < 0 || p_index >= p_size) {
        report_error(std::string(p_what) + ": index " + std::to_string(p_index) +
                     " is out of bounds (size " + std::to_string(p_size) + ").");
        return false;
    }
    return true;
}

// Catches only a null pointer. Whether the storage really holds the expected container type cannot
// be seen from a bare pointer and remains the caller's duty.
bool have_container(const char *p_what, const void *p_self) {
    if (p_self == nullptr) {
        report_error(std::string(p_what) + ": no container given.");
        return false;
    }
    return true;
}

// The element pointer of a packed array, writable (the elements become this array's own, so no
// copy sees the write) or read-only.
template <typename T>
T *packed_index(const char *p_what, GDExtensionTypePtr p_self, GDExtensionInt p_index) {
    // The guard turns an exception into an error line and nullptr. The explicit T * return type is
    // needed because the body returns both nullptr and a T *, from which a lambda cannot deduce
    // one type.
    return guarded(p_what, [&]() -> T * {
        if (!have_container(p_what, p_self)) {
            return nullptr;
        }
        auto &array = *static_cast<PackedArray<T> *>(p_self);
        // The range is checked before ptrw, so a bad index does not make the array copy shared
        // elements for nothing.
        if (!index_in_range(p_what, array.size(), p_index)) {
            return nullptr;
        }
        T *items = array.ptrw();
        // The index check has already ruled out an empty array, so a null pointer here means that
        // the array could not get memory for its own copy of the elements.
        if (items == nullptr) {
            report_error(std::string(p_what) + ": out of memory.");
            return nullptr;
        }
        return items + p_index;
    });
}

// Uses ptr instead of ptrw, so the elements stay shared with other copies of the array. For the
// same reason there is no out-of-memory case to handle: nothing is allocated on the way to the
// element.
template <typename T>
const T *packed_index_const(const char *p_what, GDExtensionConstTypePtr p_self,
                            GDExtensionInt p_index) {
    return guarded(p_what, [&]() -> const T * {
        if (!have_container(p_what, p_self)) {
            return nullptr;
        }
        const auto &array = *static_cast<const PackedArray<T> *>(p_self);
        if (!index_in_range(p_what, array.size(), p_index)) {
            return nullptr;
        }
        return array.ptr() + p_index;
    });
}

// m_name, element type, return type of the writable and of the read-only function.
#define ORVANE_PACKED_ARRAYS(X)                                                        \
    X(packed_byte_array, uint8_t, uint8_t *, const uint8_t *)                          \
    X(packed_int32_array, int32_t, int32_t *, const int32_t *)                         \
    X(packed_int64_array, int64_t, int64_t *, const int64_t *)                         \
    X(packed_float32_array, float, float *, const float *)                             \
    X(packed_float64_array, double, double *, const double *)                          \
    X(packed_string_array, values::String, GDExtensionStringPtr, GDExtensionStringPtr) \
    X(packed_vector2_array, values::Vector2, GDExtensionTypePtr, GDExtensionTypePtr)   \
    X(packed_vector3_array, values::Vector3, GDExtensionTypePtr, GDExtensionTypePtr)   \
    X(packed_vector4_array, values::Vector4, GDExtensionTypePtr, GDExtensionTypePtr)   \
    X(packed_color_array, values::Color, GDExtensionTypePtr, GDExtensionTypePtr)

// The engine's read-only typedefs of the struct-element arrays return a non-const pointer; the
// element is still the caller's to read only.
#define ORVANE_PACKED_FUNCTIONS(m_name, m_type, m_ret, m_const_ret)                         \
    m_ret m_name##_operator_index(GDExtensionTypePtr p_self, GDExtensionInt p_index) {      \
        return reinterpret_cast<m_ret>(                                                     \
            packed_index<m_type>(#m_name "_operator_index", p_self, p_index));              \
    }                                                                                       \
    m_const_ret m_name##_operator_index_const(GDExtensionConstTypePtr p_self,               \
                                              GDExtensionInt p_index) {                     \
        return reinterpret_cast<m_const_ret>(const_cast<m_type *>(                          \
            packed_index_const<m_type>(#m_name "_operator_index_const", p_self, p_index))); \
    }
// Expands to a writable and a read-only function for each of the 10 rows, 20 in all. The
// packed_byte_array row, for instance, yields packed_byte_array_operator_index and
// packed_byte_array_operator_index_const. The same list fills the lookup table below, so a new row
// extends both.
ORVANE_PACKED_ARRAYS(ORVANE_PACKED_FUNCTIONS)
#undef ORVANE_PACKED_FUNCTIONS

GDExtensionVariantPtr array_operator_index(GDExtensionTypePtr p_self, GDExtensionInt p_index) {
    return guarded("array_operator_index", [&]() -> GDExtensionVariantPtr {
        if (!have_container("array_operator_index", p_self)) {
            return nullptr;
        }
        Array &array = *static_cast<Array *>(p_self);
        if (!index_in_range("array_operator_index", array.size(), p_index)) {
            return nullptr;
        }
        // The index is known to be valid at this point, so a null element is taken to mean that
        // the array refuses writing, and it gets its own message.
        Variant *element = array.getptr(p_index);
        if (element == nullptr) {
            report_error("array_operator_index: the array is read-only.");
        }
        // Returned in both cases: after the read-only report this is nullptr, like the other
        // failures.
        return element;
    });
}

// Goes through a const Array, so it also works on a read-only array, which the writable version
// turns away.
GDExtensionVariantPtr array_operator_index_const(GDExtensionConstTypePtr p_self,
                                                 GDExtensionInt p_index) {
    return guarded("array_operator_index_const", [&]() -> GDExtensionVariantPtr {
        if (!have_container("array_operator_index_const", p_self)) {
            return nullptr;
        }
        const Array &array = *static_cast<const Array *>(p_self);
        if (!index_in_range("array_operator_index_const", array.size(), p_index)) {
            return nullptr;
        }
        // The const is cast away only because the interface typedef returns a plain
        // GDExtensionVariantPtr; the caller may read the element but not write to it.
        return const_cast<Variant *>(array.getptr(p_index));
    });
}

void array_ref(GDExtensionTypePtr p_self, GDExtensionConstTypePtr p_from) {
    guarded("array_ref", [&]() {
        // Both sides must be given. The message is the same for either, so it does not tell which
        // of the two was null.
        if (!have_container("array_ref", p_self) || !have_container("array_ref", p_from)) {
            return;
        }
        static_cast<Array *>(p_self)->ref(*static_cast<const Array *>(p_from));
    });
}

// Lets the typing functions accept a null class name as "no class". It returns a reference, so the
// fallback has to be static; a local would be gone before the caller used it.
const StringName &name_or_empty(GDExtensionConstStringNamePtr p_name) {
    static const StringName kEmpty;
    return p_name == nullptr ? kEmpty : *static_cast<const StringName *>(p_name);
}

// The same for Variants: a null pointer stands for nil, both for a missing script and for a
// missing dictionary key.
const Variant &variant_or_nil(GDExtensionConstVariantPtr p_variant) {
    static const Variant kNil;
    return p_variant == nullptr ? kNil : *static_cast<const Variant *>(p_variant);
}

void array_set_typed(GDExtensionTypePtr p_self, GDExtensionVariantType p_type,
                     GDExtensionConstStringNamePtr p_class_name,
                     GDExtensionConstVariantPtr p_script) {
    guarded("array_set_typed", [&]() {
        if (!have_container("array_set_typed", p_self)) {
            return;
        }
        // NIL itself is accepted and VARIANT_MAX, which is one past the last type, is not. The
        // check comes before set_typed, so an invalid code never reaches the array.
        if (p_type < GDEXTENSION_VARIANT_TYPE_NIL ||
            p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
            report_error("array_set_typed: " + std::to_string(static_cast<int>(p_type)) +
                         " is not a variant type.");
            return;
        }
        // The array reports its own refusals (not empty, already typed).
        static_cast<Array *>(p_self)->set_typed(p_type, name_or_empty(p_class_name),
                                                variant_or_nil(p_script));
    });
}

GDExtensionVariantPtr dictionary_operator_index(GDExtensionTypePtr p_self,
                                                GDExtensionConstVariantPtr p_key) {
    return guarded("dictionary_operator_index", [&]() -> GDExtensionVariantPtr {
        if (!have_container("dictionary_operator_index", p_self)) {
            return nullptr;
        }
        // Looking up a missing key adds it, so even a plain read through this function can make
        // the dictionary grow. A null p_key means the nil key and does not count as an error.
        Variant *value = static_cast<Dictionary *>(p_self)->get_or_add(variant_or_nil(p_key));
        // A missing key alone does not lead here, since it would have been added; null means the
        // dictionary refused to add it.
        if (value == nullptr) {
            report_error("dictionary_operator_index: the key cannot be added.");
        }
        return value;
    });
}

GDExtensionVariantPtr dictionary_operator_index_const(GDExtensionConstTypePtr p_self,
                                                      GDExtensionConstVariantPtr p_key) {
    return guarded("dictionary_operator_index_const", [&]() -> GDExtensionVariantPtr {
        if (!have_container("dictionary_operator_index_const", p_self)) {
            return nullptr;
        }
        // getptr on a const Dictionary does not insert, so unlike the writable index this leaves
        // the dictionary as it was.
        const Variant *value =
            static_cast<const Dictionary *>(p_self)->getptr(variant_or_nil(p_key));
        // A missing key reads as nil, as the engine's read-only index does.
        static const Variant kNil;
        // One static nil serves all missing keys, so the result must not be written to: a value
        // stored there would show up in every later lookup of a missing key. Callers cannot tell a
        // missing key from a stored nil by this result.
        return const_cast<Variant *>(value == nullptr ? &kNil : value);
    });
}

// A half-open range: NIL passes, VARIANT_MAX does not.
bool is_variant_type(GDExtensionVariantType p_type) {
    return p_type >= GDEXTENSION_VARIANT_TYPE_NIL && p_type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
}

void dictionary_set_typed(GDExtensionTypePtr p_self, GDExtensionVariantType p_key_type,
                          GDExtensionConstStringNamePtr p_key_class_name,
                          GDExtensionConstVariantPtr p_key_script,
                          GDExtensionVariantType p_value_type,
                          GDExtensionConstStringNamePtr p_value_class_name,
                          GDExtensionConstVariantPtr p_value_script) {
    guarded("dictionary_set_typed", [&]() {
        if (!have_container("dictionary_set_typed", p_self)) {
            return;
        }
        // Both types are checked before the dictionary is touched, so a valid key type is not
        // applied when the value type is wrong.
        if (!is_variant_type(p_key_type) || !is_variant_type(p_value_type)) {
            report_error("dictionary_set_typed: not a variant type.");
            return;
        }
        // The arguments are two groups of type, class name and script, the key's first and then
        // the value's. The groups have the same types, so swapping them would still compile.
        static_cast<Dictionary *>(p_self)->set_typed(
            p_key_type, name_or_empty(p_key_class_name), variant_or_nil(p_key_script), p_value_type,
            name_or_empty(p_value_class_name), variant_or_nil(p_value_script));
    });
}

}  // namespace

// Maps an interface name to its function for this group. A container function that is not entered
// in the table below cannot be found by name.
GDExtensionInterfaceFunctionPtr lookup_container(const char *p_name) {
// The string and the function come from the same macro argument, so the name looked up and the
// function returned cannot drift apart.
#define ORVANE_ENTRY(m_name, m_type) {#m_name, as_interface<m_type>(&m_name)},
#define ORVANE_PACKED_ENTRIES(m_name, m_type, m_ret, m_const_ret)                            \
    {#m_name "_operator_index",                                                              \
     as_interface<m_ret (*)(GDExtensionTypePtr, GDExtensionInt)>(&m_name##_operator_index)}, \
        {#m_name "_operator_index_const",                                                    \
         as_interface<m_const_ret (*)(GDExtensionConstTypePtr, GDExtensionInt)>(             \
             &m_name##_operator_index_const)},
    // Holds 27 entries: 20 from the packed array list and 7 written out for Array and Dictionary.
    // Being static, the table is set up once and not on each lookup.
    static const NamedFunction kFunctions[] = {
        ORVANE_PACKED_ARRAYS(ORVANE_PACKED_ENTRIES)
            ORVANE_ENTRY(array_operator_index, GDExtensionInterfaceArrayOperatorIndex) ORVANE_ENTRY(
                array_operator_index_const, GDExtensionInterfaceArrayOperatorIndexConst)
                ORVANE_ENTRY(array_ref, GDExtensionInterfaceArrayRef)
                    ORVANE_ENTRY(array_set_typed, GDExtensionInterfaceArraySetTyped) ORVANE_ENTRY(
                        dictionary_operator_index, GDExtensionInterfaceDictionaryOperatorIndex)
                        ORVANE_ENTRY(dictionary_operator_index_const,
                                     GDExtensionInterfaceDictionaryOperatorIndexConst)
                            ORVANE_ENTRY(dictionary_set_typed,
                                         GDExtensionInterfaceDictionarySetTyped)};
#undef ORVANE_PACKED_ENTRIES
#undef ORVANE_ENTRY
    return find_named(kFunctions, p_name);
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
