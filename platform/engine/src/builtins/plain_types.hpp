// The plain value of each variant type as typed pointer calls pass it (GDExtensionBool for bool,
// int64_t for int, double for float, a GDExtensionObjectPtr for an object, the engine value
// otherwise), and the moves between such values and Variants.
#pragma once

#include "values/variant.hpp"

#include <gdextension_interface.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace orvane {
namespace engine {
namespace builtins {

template <typename T>
struct TypeTag {
    using type = T;
};

// Calls p_visit(TypeTag<plain type>{}) for p_type; TypeTag<void> for NIL or a bad code.
template <typename F>
decltype(auto) visit_plain_type(GDExtensionVariantType p_type, F &&p_visit) {
    namespace v = values;
    switch (p_type) {
#define ORVANE_PLAIN(CODE, T)             \
    case GDEXTENSION_VARIANT_TYPE_##CODE: \
        return p_visit(TypeTag<T>{});
        ORVANE_PLAIN(BOOL, GDExtensionBool)
        ORVANE_PLAIN(INT, int64_t)
        ORVANE_PLAIN(FLOAT, double)
        ORVANE_PLAIN(STRING, v::String)
        ORVANE_PLAIN(VECTOR2, v::Vector2)
        ORVANE_PLAIN(VECTOR2I, v::Vector2i)
        ORVANE_PLAIN(RECT2, v::Rect2)
        ORVANE_PLAIN(RECT2I, v::Rect2i)
        ORVANE_PLAIN(VECTOR3, v::Vector3)
        ORVANE_PLAIN(VECTOR3I, v::Vector3i)
        ORVANE_PLAIN(TRANSFORM2D, v::Transform2D)
        ORVANE_PLAIN(VECTOR4, v::Vector4)
        ORVANE_PLAIN(VECTOR4I, v::Vector4i)
        ORVANE_PLAIN(PLANE, v::Plane)
        ORVANE_PLAIN(QUATERNION, v::Quaternion)
        ORVANE_PLAIN(AABB, v::AABB)
        ORVANE_PLAIN(BASIS, v::Basis)
        ORVANE_PLAIN(TRANSFORM3D, v::Transform3D)
        ORVANE_PLAIN(PROJECTION, v::Projection)
        ORVANE_PLAIN(COLOR, v::Color)
        ORVANE_PLAIN(STRING_NAME, v::StringName)
        ORVANE_PLAIN(NODE_PATH, v::NodePath)
        ORVANE_PLAIN(RID, v::RID)
        ORVANE_PLAIN(OBJECT, GDExtensionObjectPtr)
        ORVANE_PLAIN(CALLABLE, v::Callable)
        ORVANE_PLAIN(SIGNAL, v::Signal)
        ORVANE_PLAIN(DICTIONARY, v::Dictionary)
        ORVANE_PLAIN(ARRAY, v::Array)
        ORVANE_PLAIN(PACKED_BYTE_ARRAY, v::PackedByteArray)
        ORVANE_PLAIN(PACKED_INT32_ARRAY, v::PackedInt32Array)
        ORVANE_PLAIN(PACKED_INT64_ARRAY, v::PackedInt64Array)
        ORVANE_PLAIN(PACKED_FLOAT32_ARRAY, v::PackedFloat32Array)
        ORVANE_PLAIN(PACKED_FLOAT64_ARRAY, v::PackedFloat64Array)
        ORVANE_PLAIN(PACKED_STRING_ARRAY, v::PackedStringArray)
        ORVANE_PLAIN(PACKED_VECTOR2_ARRAY, v::PackedVector2Array)
        ORVANE_PLAIN(PACKED_VECTOR3_ARRAY, v::PackedVector3Array)
        ORVANE_PLAIN(PACKED_COLOR_ARRAY, v::PackedColorArray)
        ORVANE_PLAIN(PACKED_VECTOR4_ARRAY, v::PackedVector4Array)
#undef ORVANE_PLAIN
        default:
            return p_visit(TypeTag<void>{});
    }
}

// A Variant holding a copy of the plain value of p_type at p_value (for NIL: p_value is a
// Variant, nullptr meaning NIL). Throws std::bad_alloc when memory is refused.
inline values::Variant variant_from_plain(GDExtensionVariantType p_type, const void *p_value) {
    using values::Variant;
    if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
        return p_value == nullptr ? Variant() : *static_cast<const Variant *>(p_value);
    }
    if (p_value == nullptr) {
        throw std::invalid_argument("a value is missing");
    }
    alignas(Variant) unsigned char storage[sizeof(Variant)];
    if (!Variant::construct_from(p_type, p_value, storage)) {
        throw std::bad_alloc();
    }
    Variant *made = std::launder(reinterpret_cast<Variant *>(storage));
    Variant result(std::move(*made));
    made->~Variant();
    return result;
}

// Assigns p_value, converted to p_type, to the live plain value of p_type at r_target (for NIL:
// a live Variant). Throws when the conversion fails.
inline void assign_plain(GDExtensionVariantType p_type, void *r_target,
                         const values::Variant &p_value) {
    using values::Variant;
    if (r_target == nullptr) {
        throw std::invalid_argument("no place for the result");
    }
    if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
        *static_cast<Variant *>(r_target) = p_value;
        return;
    }
    visit_plain_type(p_type, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (std::is_void_v<T>) {
            throw std::invalid_argument("not a value type");
        } else {
            alignas(T) unsigned char storage[sizeof(T)];
            if (!p_value.convert_to(p_type, storage)) {
                throw std::bad_alloc();
            }
            T *converted = std::launder(reinterpret_cast<T *>(storage));
            *static_cast<T *>(r_target) = std::move(*converted);
            converted->~T();
        }
    });
}

// The slot a value of C++ type T travels in through a typed pointer: int64_t for the integers,
// double for the floats, T itself otherwise.
template <typename T>
using Slot = std::conditional_t<std::is_integral_v<T>, int64_t,
                                std::conditional_t<std::is_floating_point_v<T>, double, T>>;

// A T from its slot: integers wrap to their width, a double beyond float's range becomes an
// infinity (a plain conversion would be undefined).
template <typename T>
T from_slot(const Slot<T> &p_value) {
    if constexpr (std::is_same_v<T, float>) {
        if (std::isfinite(p_value) && std::fabs(p_value) > static_cast<double>(FLT_MAX)) {
            return p_value > 0 ? INFINITY : -INFINITY;
        }
        return static_cast<float>(p_value);
    } else if constexpr (std::is_integral_v<T>) {
        using Unsigned = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<Unsigned>(static_cast<uint64_t>(p_value)));
    } else {
        return static_cast<T>(p_value);
    }
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
