// Variant: one engine value of any type, held as opaque storage of the engine's size (24 bytes).
//
// Construction, copies, conversions, comparison and text are the engine's (variant_* interface
// functions and the type constructors it gives). An OBJECT value holds the engine object, with a
// reference on a RefCounted one as in the engine.
#pragma once

#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
// array.hpp and dictionary.hpp include this header at their end, so Array and Dictionary are
// complete here whichever comes first.
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/builtin_types.hpp>
#include <godot_cpp/variant/dictionary.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace godot {

class Object;

class Variant {
public:
    enum Type {
        NIL,

        // atomic types
        BOOL,
        INT,
        FLOAT,
        STRING,

        // math types
        VECTOR2,
        VECTOR2I,
        RECT2,
        RECT2I,
        VECTOR3,
        VECTOR3I,
        TRANSFORM2D,
        VECTOR4,
        VECTOR4I,
        PLANE,
        QUATERNION,
        AABB,
        BASIS,
        TRANSFORM3D,
        PROJECTION,

        // misc types
        COLOR,
        STRING_NAME,
        NODE_PATH,
        RID,
        OBJECT,
        CALLABLE,
        SIGNAL,
        DICTIONARY,
        ARRAY,

        // typed arrays
        PACKED_BYTE_ARRAY,
        PACKED_INT32_ARRAY,
        PACKED_INT64_ARRAY,
        PACKED_FLOAT32_ARRAY,
        PACKED_FLOAT64_ARRAY,
        PACKED_STRING_ARRAY,
        PACKED_VECTOR2_ARRAY,
        PACKED_VECTOR3_ARRAY,
        PACKED_COLOR_ARRAY,
        PACKED_VECTOR4_ARRAY,

        VARIANT_MAX
    };

    enum Operator {
        OP_EQUAL,
        OP_NOT_EQUAL,
        OP_LESS,
        OP_LESS_EQUAL,
        OP_GREATER,
        OP_GREATER_EQUAL,
        OP_ADD,
        OP_SUBTRACT,
        OP_MULTIPLY,
        OP_DIVIDE,
        OP_NEGATE,
        OP_POSITIVE,
        OP_MODULE,
        OP_POWER,
        OP_SHIFT_LEFT,
        OP_SHIFT_RIGHT,
        OP_BIT_AND,
        OP_BIT_OR,
        OP_BIT_XOR,
        OP_BIT_NEGATE,
        OP_AND,
        OP_OR,
        OP_XOR,
        OP_NOT,
        OP_IN,
        OP_MAX
    };

private:
    static constexpr size_t VARIANT_SIZE = 24;
    alignas(8) uint8_t opaque[VARIANT_SIZE] = {0};

public:
    _FORCE_INLINE_ GDExtensionVariantPtr _native_ptr() const {
        return const_cast<uint8_t(*)[VARIANT_SIZE]>(&opaque);
    }

public:
    Variant();
    Variant(std::nullptr_t);
    // From a pointer to an engine Variant (GDExtensionConstVariantPtr): copies it.
    explicit Variant(GDExtensionConstVariantPtr p_native_variant);
    Variant(const Variant &p_other);
    Variant(Variant &&p_other) noexcept;
    ~Variant();

    Variant(bool p_bool);
    Variant(int64_t p_int);
    Variant(int32_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(int16_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(int8_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(uint64_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(uint32_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(uint16_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(uint8_t p_int) : Variant(static_cast<int64_t>(p_int)) {}
    Variant(double p_float);
    Variant(float p_float) : Variant(static_cast<double>(p_float)) {}
    Variant(const String &p_string);
    Variant(const char *p_string);  // Latin-1, through String(const char *)
    Variant(const char16_t *p_string);
    Variant(const char32_t *p_string);
    Variant(const wchar_t *p_string);
    Variant(const StringName &p_string_name);
    Variant(const Array &p_array);
    Variant(const Dictionary &p_dictionary);
    Variant(const PackedInt32Array &p_array);
    Variant(const PackedStringArray &p_array);
    // Defined by the class machinery (it needs the object's engine owner).
    Variant(const Object *p_object);

    Variant &operator=(const Variant &p_other);
    Variant &operator=(Variant &&p_other) noexcept;

    // Conversions: a value of the target type is read as the engine hands it over. Otherwise
    // numbers convert among themselves (a float out of the int64 range saturates, NaN gives 0), a
    // String converts to numbers by the engine's to_int()/to_float(), every value converts to
    // String through the engine's stringify(), String and StringName into each other, an Array
    // into the packed arrays and back through the engine's constructors; anything else gives the
    // target's empty value.
    operator bool() const;
    operator int64_t() const;
    operator int32_t() const;  // the low 32 bits of the int64 value
    operator int16_t() const;
    operator int8_t() const;
    operator uint64_t() const;
    operator uint32_t() const;
    operator uint16_t() const;
    operator uint8_t() const;
    operator double() const;
    operator float() const;
    operator String() const;
    operator StringName() const;
    operator Array() const;
    operator Dictionary() const;
    operator PackedInt32Array() const;
    operator PackedStringArray() const;
    // Defined by the class machinery (it needs the instance binding).
    operator Object *() const;

    Type get_type() const;
    bool booleanize() const;
    String stringify() const;
    Variant duplicate(bool p_deep = false) const;
    void clear();
    int64_t hash() const;

    bool operator==(const Variant &p_other) const;
    bool operator!=(const Variant &p_other) const;
    bool operator<(const Variant &p_other) const;

    static String get_type_name(Variant::Type p_type);
    static bool can_convert(Variant::Type p_from, Variant::Type p_to);
    static bool can_convert_strict(Variant::Type p_from, Variant::Type p_to);
};

static_assert(sizeof(Variant) == 24, "Variant is the engine's 24 bytes");

template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
    return p_text % Array::make(p_args...);
}

}  // namespace godot

namespace std {
template <>
struct hash<godot::Variant> {
    size_t operator()(const godot::Variant &p_variant) const noexcept {
        return static_cast<size_t>(p_variant.hash());
    }
};
}  // namespace std
