// GetTypeInfo<T>: the engine type, integer metadata and description of a C++ parameter or result
// type of a bound method.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/property_info.hpp>
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <cstdint>
#include <type_traits>

namespace godot {

// Maps the C++ types allowed in bound method signatures to a variant type tag, an argument
// metadata value and a PropertyInfo, all chosen at compile time through template specialisation.
// Two macros stamp out the plain cases, Variant is written by hand because it needs an extra usage
// flag, and const references inherit the entry of the type they refer to. The descriptions leave
// the name empty, since a type alone does not supply one. Two small comparison templates for types
// and for constant values stand beside this and are not used by it.
template <typename T, typename U>
struct TypesAreSame {
    static bool const value = false;
};
// Chosen only for an exact match: const and references count, so int against const int stays
// false.
template <typename A>
struct TypesAreSame<A, A> {
    static bool const value = true;
};

// Compares constants such as function pointers, not just their types. With auto parameters the two
// may differ in type, so pointers to functions of different signatures give false instead of
// failing to compile.
template <auto A, auto B>
struct FunctionsAreSame {
    static bool const value = false;
};
template <auto A>
struct FunctionsAreSame<A, A> {
    static bool const value = true;
};

// Assigns the fields one by one, so class_name is p_class_name as given. Unlike the PropertyInfo
// constructor, it does not derive it from the hint string: PROPERTY_HINT_RESOURCE_TYPE with
// "Texture2D" and no p_class_name leaves class_name empty. The hint is a raw uint32_t here, so no
// enum cast is needed.
inline PropertyInfo make_property_info(
    Variant::Type p_type, const StringName &p_name, uint32_t p_hint = PROPERTY_HINT_NONE,
    const String &p_hint_string = String(),
    uint32_t p_usage = static_cast<uint32_t>(PROPERTY_USAGE_DEFAULT),
    const StringName &p_class_name = StringName()) {
    PropertyInfo info;
    info.type = p_type;
    info.name = p_name;
    info.hint = p_hint;
    info.hint_string = p_hint_string;
    info.usage = p_usage;
    info.class_name = p_class_name;
    return info;
}

// Only the types listed below can be parameters or results of bound methods; any other type
// fails to compile here.
template <typename T, typename = void>
struct GetTypeInfo;

// The tag and metadata are constants usable in constant expressions, while the PropertyInfo is
// built on each call because it holds String and StringName objects. The cast relies on
// Variant::Type numbering its values as the engine's enum does.
#define ORVANE_MAKE_TYPE_INFO_WITH_META(m_type, m_var_type, m_metadata)                        \
    template <>                                                                                \
    struct GetTypeInfo<m_type> {                                                               \
        static constexpr GDExtensionVariantType VARIANT_TYPE = m_var_type;                     \
        static constexpr GDExtensionClassMethodArgumentMetadata METADATA = m_metadata;         \
        static inline PropertyInfo get_class_info() {                                          \
            return make_property_info(static_cast<Variant::Type>(VARIANT_TYPE), StringName()); \
        }                                                                                      \
    };

#define ORVANE_MAKE_TYPE_INFO(m_type, m_var_type) \
    ORVANE_MAKE_TYPE_INFO_WITH_META(m_type, m_var_type, GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE)

// All integer widths share the INT tag, so only the metadata tells int8_t from uint64_t; float and
// double share FLOAT likewise. An alias of a listed type must not be added again: where int32_t is
// int, an entry for int would be a redefinition.
ORVANE_MAKE_TYPE_INFO(bool, GDEXTENSION_VARIANT_TYPE_BOOL)
ORVANE_MAKE_TYPE_INFO_WITH_META(uint8_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT8)
ORVANE_MAKE_TYPE_INFO_WITH_META(int8_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT8)
ORVANE_MAKE_TYPE_INFO_WITH_META(uint16_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT16)
ORVANE_MAKE_TYPE_INFO_WITH_META(int16_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT16)
ORVANE_MAKE_TYPE_INFO_WITH_META(uint32_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT32)
ORVANE_MAKE_TYPE_INFO_WITH_META(int32_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT32)
ORVANE_MAKE_TYPE_INFO_WITH_META(uint64_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_UINT64)
ORVANE_MAKE_TYPE_INFO_WITH_META(int64_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT64)
ORVANE_MAKE_TYPE_INFO_WITH_META(char16_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_CHAR16)
ORVANE_MAKE_TYPE_INFO_WITH_META(char32_t, GDEXTENSION_VARIANT_TYPE_INT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_CHAR32)
ORVANE_MAKE_TYPE_INFO_WITH_META(float, GDEXTENSION_VARIANT_TYPE_FLOAT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_FLOAT)
ORVANE_MAKE_TYPE_INFO_WITH_META(double, GDEXTENSION_VARIANT_TYPE_FLOAT,
                                GDEXTENSION_METHOD_ARGUMENT_METADATA_REAL_IS_DOUBLE)
ORVANE_MAKE_TYPE_INFO(String, GDEXTENSION_VARIANT_TYPE_STRING)
ORVANE_MAKE_TYPE_INFO(StringName, GDEXTENSION_VARIANT_TYPE_STRING_NAME)
ORVANE_MAKE_TYPE_INFO(Array, GDEXTENSION_VARIANT_TYPE_ARRAY)
ORVANE_MAKE_TYPE_INFO(PackedInt32Array, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY)
ORVANE_MAKE_TYPE_INFO(PackedStringArray, GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY)

#undef ORVANE_MAKE_TYPE_INFO
#undef ORVANE_MAKE_TYPE_INFO_WITH_META

// A Variant parameter takes any value: NIL with the "nil is variant" usage.
template <>
struct GetTypeInfo<Variant> {
    static constexpr GDExtensionVariantType VARIANT_TYPE = GDEXTENSION_VARIANT_TYPE_NIL;
    static constexpr GDExtensionClassMethodArgumentMetadata METADATA =
        GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    // The flag is added to the default usage bits with OR, so those stay set. VARIANT_TYPE alone
    // is plain NIL; only this description says that any value is meant.
    static inline PropertyInfo get_class_info() {
        return make_property_info(
            Variant::NIL, StringName(), PROPERTY_HINT_NONE, String(),
            static_cast<uint32_t>(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT));
    }
};

// `const T &` is described as T. A non-const reference is not supported.
template <typename T>
struct GetTypeInfo<const T &> : GetTypeInfo<T> {};

}  // namespace godot
