// PtrToArg<T>: reading arguments from and writing results to the engine's typed pointer slots.
//
// Integers travel as int64_t slots: a narrower parameter keeps the low bits of the slot, read as
// two's complement; a narrower result is widened (sign-extended for signed types). bool travels as
// a uint8_t, float as a double; builtin values and Variant are the value types themselves.
#pragma once

#include <godot_cpp/variant/variant.hpp>

#include <cstdint>
#include <type_traits>

namespace godot {

namespace internal {

// The low bits of p_value as the integer type T, two's complement, without implementation-defined
// conversions.
template <typename T>
constexpr T truncate_integer(int64_t p_value) {
    static_assert(std::is_integral<T>::value, "integer types only");
    using Unsigned = std::make_unsigned_t<T>;
    const Unsigned bits = static_cast<Unsigned>(static_cast<uint64_t>(p_value));
    if constexpr (std::is_signed<T>::value && sizeof(T) < sizeof(int64_t)) {
        constexpr int width = static_cast<int>(sizeof(T) * 8);
        constexpr uint64_t sign_bit = uint64_t(1) << (width - 1);
        if ((static_cast<uint64_t>(bits) & sign_bit) != 0) {
            return static_cast<T>(static_cast<int64_t>(bits) - (int64_t(1) << width));
        }
        return static_cast<T>(bits);
    } else if constexpr (std::is_signed<T>::value) {
        return p_value;
    } else {
        return bits;
    }
}

// T widened to the engine's int64_t (sign-extended for signed types; uint64_t keeps its bits).
template <typename T>
constexpr int64_t widen_integer(T p_value) {
    if constexpr (std::is_signed<T>::value) {
        return static_cast<int64_t>(p_value);
    } else if constexpr (sizeof(T) < sizeof(int64_t)) {
        return static_cast<int64_t>(p_value);
    } else {
        // Same bits, read as two's complement.
        if (p_value > static_cast<T>(INT64_MAX)) {
            return -static_cast<int64_t>(~p_value) - 1;
        }
        return static_cast<int64_t>(p_value);
    }
}

}  // namespace internal

// Builtin value types and Variant: the slot holds the value itself.
template <typename T, typename = void>
struct PtrToArg {
    static const T &convert(const void *p_ptr) { return *static_cast<const T *>(p_ptr); }
    typedef T EncodeT;
    static void encode(const T &p_value, void *p_ptr) { *static_cast<T *>(p_ptr) = p_value; }
};

template <typename T>
struct PtrToArg<T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>> {
    static T convert(const void *p_ptr) {
        return internal::truncate_integer<T>(*static_cast<const int64_t *>(p_ptr));
    }
    typedef int64_t EncodeT;
    static void encode(T p_value, void *p_ptr) {
        *static_cast<int64_t *>(p_ptr) = internal::widen_integer(p_value);
    }
};

template <>
struct PtrToArg<bool> {
    static bool convert(const void *p_ptr) { return *static_cast<const uint8_t *>(p_ptr) != 0; }
    typedef uint8_t EncodeT;
    static void encode(bool p_value, void *p_ptr) {
        *static_cast<uint8_t *>(p_ptr) = p_value ? 1 : 0;
    }
};

template <>
struct PtrToArg<double> {
    static double convert(const void *p_ptr) { return *static_cast<const double *>(p_ptr); }
    typedef double EncodeT;
    static void encode(double p_value, void *p_ptr) { *static_cast<double *>(p_ptr) = p_value; }
};

template <>
struct PtrToArg<float> {
    static float convert(const void *p_ptr) {
        return static_cast<float>(*static_cast<const double *>(p_ptr));
    }
    typedef double EncodeT;
    static void encode(float p_value, void *p_ptr) {
        *static_cast<double *>(p_ptr) = static_cast<double>(p_value);
    }
};

template <typename T>
struct PtrToArg<const T &> : PtrToArg<T> {};

}  // namespace godot
