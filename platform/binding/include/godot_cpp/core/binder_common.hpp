// VariantCaster<T>: turning a Variant argument of a dynamic call into the parameter type.
#pragma once

#include <godot_cpp/core/method_ptrcall.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <cstdint>
#include <type_traits>

namespace godot {

template <typename T, typename = void>
struct VariantCaster {
    static T cast(const Variant &p_variant) { return p_variant.operator T(); }
};

// Integers keep the low bits of the engine's int64_t value, as on the typed pointer path.
template <typename T>
struct VariantCaster<
    T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>> {
    static T cast(const Variant &p_variant) {
        return internal::truncate_integer<T>(p_variant.operator int64_t());
    }
};

template <>
struct VariantCaster<Variant> {
    static const Variant &cast(const Variant &p_variant) { return p_variant; }
};

template <typename T>
struct VariantCaster<const T &> : VariantCaster<T> {};

// A result as a Variant: integers widened to the engine's int64_t.
template <typename T>
Variant make_result_variant(const T &p_value) {
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value) {
        return Variant(internal::widen_integer(p_value));
    } else {
        return Variant(p_value);
    }
}

}  // namespace godot
