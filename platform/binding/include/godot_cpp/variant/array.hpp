// Array: the engine's list of Variant values, held as opaque storage of the engine's size.
//
// As in the engine, copies share their contents: a change made through one copy shows in every
// other (use duplicate() for an independent copy). operator[] throws std::out_of_range for an
// index the engine refuses.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>

#include <cstddef>
#include <cstdint>

namespace godot {

class PackedInt32Array;
class PackedStringArray;
class Variant;

class Array {
    static constexpr size_t ARRAY_SIZE = 8;
    alignas(8) uint8_t opaque[ARRAY_SIZE] = {};

    friend class Variant;

    // The Array held by a Variant (of type ARRAY).
    Array(const Variant *p_variant);

public:
    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[ARRAY_SIZE]>(&opaque);
    }

    Array();
    Array(const Array &p_from);
    Array(const PackedInt32Array &p_from);
    Array(const PackedStringArray &p_from);
    Array(Array &&p_other);
    ~Array();

    Array &operator=(const Array &p_other);
    Array &operator=(Array &&p_other);

    int64_t size() const;
    bool is_empty() const;
    void clear();
    int64_t resize(int64_t p_size);
    void push_back(const Variant &p_value);
    void append(const Variant &p_value);
    void append_array(const Array &p_array);
    int64_t insert(int64_t p_position, const Variant &p_value);
    void remove_at(int64_t p_position);
    bool has(const Variant &p_value) const;
    int64_t find(const Variant &p_what, int64_t p_from = 0) const;
    Array duplicate(bool p_deep = false) const;
    // Makes this array share p_from's contents.
    void _ref(const Array &p_from) const;

    const Variant &operator[](int64_t p_index) const;
    Variant &operator[](int64_t p_index);

    bool operator==(const Array &p_other) const;
    bool operator!=(const Array &p_other) const;

    template <typename... Args>
    static Array make(Args... p_args);
};

static_assert(sizeof(Array) == 8, "Array is the engine's 8 bytes");

}  // namespace godot

#include <godot_cpp/variant/variant.hpp>

namespace godot {

template <typename... Args>
Array Array::make(Args... p_args) {
    Array result;
    (result.append(Variant(p_args)), ...);
    return result;
}

}  // namespace godot
