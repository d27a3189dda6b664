// Variant: one engine value of any GDExtensionVariantType, in exactly the engine's 24 bytes (the
// type code, then 16 bytes of payload). Values up to 16 bytes live in the payload; Transform2D,
// AABB, Basis, Transform3D and Projection live in a block of their own on the heap, as in the
// engine. An OBJECT holds the instance id and the object pointer; a RefCounted object is
// referenced for as long as the Variant holds it (through objects/object_refs.hpp).
//
// Memory: copying a Variant of a heap type allocates; the copy constructor and copy assignment
// throw std::bad_alloc when memory is refused (try_copy reports it by return value instead).
#pragma once

#include "values/array.hpp"
#include "values/dictionary.hpp"
#include "values/math_types.hpp"
#include "values/node_path.hpp"
#include "values/packed_array.hpp"
#include "values/string.hpp"
#include "values/string_name.hpp"

#include <gdextension_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

// Every value type a Variant holds besides NIL and OBJECT: X(C++ type, type code suffix, lives on
// the heap). The one list the Variant's dispatch is derived from.
#define ORVANE_VALUES_FOR_EACH_TYPE(X)                 \
    X(bool, BOOL, false)                               \
    X(int64_t, INT, false)                             \
    X(double, FLOAT, false)                            \
    X(String, STRING, false)                           \
    X(Vector2, VECTOR2, false)                         \
    X(Vector2i, VECTOR2I, false)                       \
    X(Rect2, RECT2, false)                             \
    X(Rect2i, RECT2I, false)                           \
    X(Vector3, VECTOR3, false)                         \
    X(Vector3i, VECTOR3I, false)                       \
    X(Transform2D, TRANSFORM2D, true)                  \
    X(Vector4, VECTOR4, false)                         \
    X(Vector4i, VECTOR4I, false)                       \
    X(Plane, PLANE, false)                             \
    X(Quaternion, QUATERNION, false)                   \
    X(AABB, AABB, true)                                \
    X(Basis, BASIS, true)                              \
    X(Transform3D, TRANSFORM3D, true)                  \
    X(Projection, PROJECTION, true)                    \
    X(Color, COLOR, false)                             \
    X(StringName, STRING_NAME, false)                  \
    X(NodePath, NODE_PATH, false)                      \
    X(RID, RID, false)                                 \
    X(Callable, CALLABLE, false)                       \
    X(Signal, SIGNAL, false)                           \
    X(Dictionary, DICTIONARY, false)                   \
    X(Array, ARRAY, false)                             \
    X(PackedByteArray, PACKED_BYTE_ARRAY, false)       \
    X(PackedInt32Array, PACKED_INT32_ARRAY, false)     \
    X(PackedInt64Array, PACKED_INT64_ARRAY, false)     \
    X(PackedFloat32Array, PACKED_FLOAT32_ARRAY, false) \
    X(PackedFloat64Array, PACKED_FLOAT64_ARRAY, false) \
    X(PackedStringArray, PACKED_STRING_ARRAY, false)   \
    X(PackedVector2Array, PACKED_VECTOR2_ARRAY, false) \
    X(PackedVector3Array, PACKED_VECTOR3_ARRAY, false) \
    X(PackedColorArray, PACKED_COLOR_ARRAY, false)     \
    X(PackedVector4Array, PACKED_VECTOR4_ARRAY, false)

// The type code of each value type (and whether it lives on the heap).
template <typename T>
struct VariantTypeOf;
#define ORVANE_VALUES_TYPE_OF(T, CODE, HEAP)                                             \
    template <>                                                                          \
    struct VariantTypeOf<T> {                                                            \
        static constexpr GDExtensionVariantType value = GDEXTENSION_VARIANT_TYPE_##CODE; \
        static constexpr bool heap = HEAP;                                               \
    };
ORVANE_VALUES_FOR_EACH_TYPE(ORVANE_VALUES_TYPE_OF)
#undef ORVANE_VALUES_TYPE_OF

class Variant {
public:
    Variant() noexcept : type_(GDEXTENSION_VARIANT_TYPE_NIL) {}
    Variant(const Variant &p_other);
    Variant(Variant &&p_other) noexcept;
    Variant &operator=(const Variant &p_other);
    Variant &operator=(Variant &&p_other) noexcept;
    ~Variant() { clear(); }

    // From each value type. The heap types throw std::bad_alloc when memory is refused.
    Variant(bool p_value) noexcept;
    // No pointer silently turning into a bool: text goes through String, objects through object().
    template <typename T>
    Variant(T *) = delete;
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Variant(T p_value) noexcept : Variant(static_cast<int64_t>(p_value), IntTag{}) {}
    Variant(double p_value) noexcept;
    Variant(float p_value) noexcept : Variant(static_cast<double>(p_value)) {}
    Variant(const String &p_value) noexcept;
    Variant(String &&p_value) noexcept;
    Variant(const StringName &p_value) noexcept;
    Variant(const NodePath &p_value) noexcept;
    Variant(const Vector2 &p_value) noexcept;
    Variant(const Vector2i &p_value) noexcept;
    Variant(const Rect2 &p_value) noexcept;
    Variant(const Rect2i &p_value) noexcept;
    Variant(const Vector3 &p_value) noexcept;
    Variant(const Vector3i &p_value) noexcept;
    Variant(const Transform2D &p_value);
    Variant(const Vector4 &p_value) noexcept;
    Variant(const Vector4i &p_value) noexcept;
    Variant(const Plane &p_value) noexcept;
    Variant(const Quaternion &p_value) noexcept;
    Variant(const AABB &p_value);
    Variant(const Basis &p_value);
    Variant(const Transform3D &p_value);
    Variant(const Projection &p_value);
    Variant(const Color &p_value) noexcept;
    Variant(const RID &p_value) noexcept;
    Variant(const Callable &p_value) noexcept;
    Variant(const Signal &p_value) noexcept;
    Variant(const Dictionary &p_value) noexcept;
    Variant(const Array &p_value) noexcept;
    template <typename T>
    Variant(const PackedArray<T> &p_value) noexcept : type_(VariantTypeOf<PackedArray<T>>::value) {
        new (payload_) PackedArray<T>(p_value);
    }
    // An OBJECT (nullptr: a null object). A RefCounted object is referenced while held.
    static Variant object(GDExtensionObjectPtr p_object) noexcept;

    GDExtensionVariantType get_type() const noexcept { return type_; }
    bool is_nil() const noexcept { return type_ == GDEXTENSION_VARIANT_TYPE_NIL; }
    void clear() noexcept;  // back to NIL

    // The value inside when the Variant holds a T, else nullptr. (For a heap type: its block.)
    // The value inside when it has type T: in place for the byte-aligned types and the heap types
    // (Transform2D, AABB, Basis, Transform3D, Projection); the plain inline ones (bool, int64_t,
    // double, the vectors, Color, ...) are read with get<T>().
    template <typename T>
    T *get_ptr() noexcept {
        static_assert(alignof(T) == 1 || VariantTypeOf<T>::heap, "read plain values with get<T>");
        return type_ == VariantTypeOf<T>::value ? static_cast<T *>(internal_ptr()) : nullptr;
    }
    template <typename T>
    const T *get_ptr() const noexcept {
        static_assert(alignof(T) == 1 || VariantTypeOf<T>::heap, "read plain values with get<T>");
        return type_ == VariantTypeOf<T>::value ? static_cast<const T *>(internal_ptr()) : nullptr;
    }
    // A copy of the value inside when it has type T, else T{}.
    template <typename T>
    T get() const noexcept {
        return type_ == VariantTypeOf<T>::value ? payload_copy<T>() : T{};
    }
    String *get_string() noexcept { return get_ptr<String>(); }
    const String *get_string() const noexcept { return get_ptr<String>(); }
    Array *get_array() noexcept { return get_ptr<Array>(); }
    const Array *get_array() const noexcept { return get_ptr<Array>(); }
    Dictionary *get_dictionary() noexcept { return get_ptr<Dictionary>(); }
    const Dictionary *get_dictionary() const noexcept { return get_ptr<Dictionary>(); }
    // The held object, nullptr for another type, a null object or a freed one.
    GDExtensionObjectPtr get_object() const noexcept;
    // The instance id recorded when the object was stored (0 for another type or null).
    uint64_t get_object_id() const noexcept;
    // An OBJECT whose object has been freed since.
    bool is_freed_object() const noexcept;

    // What variant_get_ptr_internal_getter hands out: the value of the held type (the heap
    // block for a heap type, the GDExtensionObjectPtr slot for OBJECT); nullptr for NIL.
    void *internal_ptr() noexcept;
    const void *internal_ptr() const noexcept;

    // Plain values of a type (the storage a plug-in passes for a String, an int64_t, ...): the
    // engine's size and alignment of each type, as typed pointer-call slots use them. BOOL is one
    // byte, INT int64_t, FLOAT double, OBJECT a GDExtensionObjectPtr. 0 for NIL / a bad code.
    static std::size_t type_size(GDExtensionVariantType p_type) noexcept;
    // Placement-constructs the type's default value (0, "", identity, empty, null object) in
    // r_value. False for NIL / a bad code or refused memory.
    static bool construct_type_default(GDExtensionVariantType p_type, void *r_value) noexcept;
    // Placement-copies a plain value of the type.
    static bool copy_type(GDExtensionVariantType p_type, void *r_value,
                          const void *p_from) noexcept;
    // Runs the type's destructor on a plain value (nothing for POD types).
    static void destroy_type(GDExtensionVariantType p_type, void *p_value) noexcept;

    // The from-type constructor: placement-constructs in r_variant (uninitialised) a Variant of
    // p_type holding the plain value at p_type_value (an OBJECT is referenced). False for a bad
    // code or refused memory; r_variant is then NIL.
    static bool construct_from(GDExtensionVariantType p_type, const void *p_type_value,
                               void *r_variant) noexcept;
    // The to-type constructor: placement-constructs at r_type_value (uninitialised) the value of
    // p_type this Variant converts to, with the engine's conversion rules (int <-> float, String
    // to numbers, anything to String, mismatches the type's default). False for a bad code or
    // refused memory (nothing constructed).
    bool convert_to(GDExtensionVariantType p_type, void *r_type_value) const noexcept;
    // The same, as a Variant (throws std::bad_alloc).
    Variant converted(GDExtensionVariantType p_type) const;
    static bool can_convert(GDExtensionVariantType p_from, GDExtensionVariantType p_to) noexcept;
    static bool can_convert_strict(GDExtensionVariantType p_from,
                                   GDExtensionVariantType p_to) noexcept;
    // A Variant of the type's default value (variant_construct with no arguments).
    static Variant default_of(GDExtensionVariantType p_type);

    // Typed: each returns the neutral value for a mismatch (the engine's operator T()).
    bool to_bool() const noexcept { return booleanize(); }
    int64_t to_int() const noexcept;
    double to_float() const noexcept;
    String to_string() const { return stringify(); }
    StringName to_string_name() const;

    bool booleanize() const noexcept;
    String stringify() const;
    uint32_t hash() const;
    // Dictionary key equality: same type and value, String/StringName of equal text, NaN == NaN,
    // containers element-wise.
    bool hash_compare(const Variant &p_other) const;
    Variant duplicate(bool p_deep = false) const;
    // Safe copy: placement-constructs a copy of p_from in r_variant; false (r_variant NIL) when
    // memory is refused.
    static bool try_copy(void *r_variant, const Variant &p_from) noexcept;

    // The engine's operator evaluation: r_valid false (r_result NIL, or the error text for a bad
    // String % format or a division by zero) for an operator the types do not support.
    // Implemented: == and != for every type (values of different types are unequal where the
    // engine compares them: against NIL, int with float, String with StringName), < <= > >= on
    // bool/int/float/String/StringName/integer and float vectors/RID/Array, + - * / % ** and unary
    // - + on int/float (int arithmetic wraps), + on String/StringName, Array and packed arrays,
    // << >> & | ^ ~ on int, and/or/xor/not on any values, `in` for String, Array, Dictionary and
    // packed arrays, and String % anything.
    static void evaluate(GDExtensionVariantOperator p_op, const Variant &p_a, const Variant &p_b,
                         Variant &r_result, bool &r_valid);
    bool operator==(const Variant &p_other) const;
    bool operator!=(const Variant &p_other) const { return !(*this == p_other); }
    bool operator<(const Variant &p_other) const;

    // "Nil", "bool", "int", "float", "String", "Vector2", ... ("" for a bad code).
    static String type_name(GDExtensionVariantType p_type);
    static const char *type_name_c(GDExtensionVariantType p_type) noexcept;
    // "==", "+", "and", "in", ... ("" for a bad code).
    static const char *operator_name(GDExtensionVariantOperator p_op) noexcept;

private:
    struct IntTag {};
    Variant(int64_t p_value, IntTag) noexcept;
    struct ObjectData {
        uint64_t id;
        GDExtensionObjectPtr object;
    };
    // The payload as a T in place: for the byte-aligned types (String, Array, ...) only, since the
    // Variant itself may sit at any address.
    template <typename T>
    T &as() noexcept {
        static_assert(alignof(T) == 1, "use load / store for plain payloads");
        return *std::launder(reinterpret_cast<T *>(payload_));
    }
    template <typename T>
    const T &as() const noexcept {
        static_assert(alignof(T) == 1, "use load / store for plain payloads");
        return *std::launder(reinterpret_cast<const T *>(payload_));
    }
    // A plain payload (numbers, math values, pointers), copied out / in.
    template <typename T>
    T load() const noexcept {
        static_assert(std::is_trivially_copyable_v<T>, "a plain payload");
        T value;
        std::memcpy(&value, payload_, sizeof(T));
        return value;
    }
    template <typename T>
    void store(const T &p_value) noexcept {
        static_assert(std::is_trivially_copyable_v<T>, "a plain payload");
        std::memcpy(payload_, &p_value, sizeof(T));
    }
    // A copy of the payload read as T (any type of the table, heap types through their block).
    template <typename T>
    T payload_copy() const noexcept {
        if constexpr (VariantTypeOf<T>::heap) {
            return *load<const T *>();
        } else if constexpr (alignof(T) == 1) {
            return as<T>();
        } else {
            return load<T>();
        }
    }
    // Constructs an inline payload of type T from p_value (the type code is the caller's).
    template <typename T>
    void emplace(const T &p_value) noexcept {
        if constexpr (alignof(T) == 1) {
            new (payload_) T(p_value);
        } else {
            store(p_value);
        }
    }
    void copy_construct(const Variant &p_other);  // into a NIL *this; throws std::bad_alloc
    void move_construct(Variant &p_other) noexcept;
    friend struct VariantAccess;

    // Byte-aligned throughout: the Variant may sit at any address of an extension's storage.
    Unaligned<GDExtensionVariantType> type_;
    unsigned char padding_[4] = {};  // the payload starts at byte 8, as in the engine
    unsigned char payload_[16];
};

static_assert(alignof(Variant) == 1, "Variant needs no alignment");

static_assert(sizeof(Variant) == 24, "Variant is the engine's 24 bytes");
static_assert(std::is_standard_layout_v<Variant>, "placement-constructed in plug-in storage");

// Plain-value alias of the INT and FLOAT payloads for readers of the table above.
static_assert(std::is_same_v<GDExtensionInt, int64_t>, "INT is int64_t");

}  // namespace values
}  // namespace engine
}  // namespace orvane
