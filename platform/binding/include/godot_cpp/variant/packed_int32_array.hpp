// PackedInt32Array: the engine's packed array of 32-bit integers (arguments are int64_t, as in the
// engine's API, and keep their low 32 bits), held as opaque storage of the engine's size (16
// bytes). Copies are the engine's (copy-on-write); every operation is an engine call.
// push_back/append return false on success and resize returns an error code, as in the engine.
// ptr()/ptrw() are nullptr when the array is empty; operator[] throws std::out_of_range for an
// index the engine refuses.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/variant/packed_array.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace godot {

class Array;
class Variant;

class PackedInt32Array {
    static constexpr size_t PACKED_ARRAY_SIZE = 16;
    alignas(8) uint8_t opaque[PACKED_ARRAY_SIZE] = {};

    friend class Variant;

    // The array held by a Variant (of type PACKED_INT32_ARRAY).
    PackedInt32Array(const Variant *p_variant);

public:
    using Iterator = internal::PackedArrayIterator<int32_t>;
    using ConstIterator = internal::PackedArrayIterator<const int32_t>;

    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[PACKED_ARRAY_SIZE]>(&opaque);
    }

    PackedInt32Array();
    PackedInt32Array(const PackedInt32Array &p_from);
    PackedInt32Array(const Array &p_from);
    PackedInt32Array(PackedInt32Array &&p_other);
    PackedInt32Array(std::initializer_list<int32_t> p_init);
    ~PackedInt32Array();

    PackedInt32Array &operator=(const PackedInt32Array &p_other);
    PackedInt32Array &operator=(PackedInt32Array &&p_other);

    int64_t size() const;
    bool is_empty() const;
    void set(int64_t p_index, int64_t p_value);
    bool push_back(int64_t p_value);
    bool append(int64_t p_value);
    void append_array(const PackedInt32Array &p_array);
    void remove_at(int64_t p_index);
    int64_t insert(int64_t p_at_index, int64_t p_value);
    void fill(int64_t p_value);
    int64_t resize(int64_t p_new_size);
    void clear();
    bool has(int64_t p_value) const;
    void reverse();
    PackedInt32Array slice(int64_t p_begin, int64_t p_end = 2147483647) const;
    void sort();
    PackedInt32Array duplicate();
    int64_t find(int64_t p_value, int64_t p_from = 0) const;
    int64_t rfind(int64_t p_value, int64_t p_from = -1) const;
    int64_t count(int64_t p_value) const;

    bool operator==(const PackedInt32Array &p_other) const;
    bool operator!=(const PackedInt32Array &p_other) const;

    const int32_t &operator[](int64_t p_index) const;
    int32_t &operator[](int64_t p_index);
    const int32_t *ptr() const;
    int32_t *ptrw();

    Iterator begin();
    Iterator end();
    ConstIterator begin() const;
    ConstIterator end() const;
};

static_assert(sizeof(PackedInt32Array) == 16, "PackedInt32Array is the engine's 16 bytes");

}  // namespace godot
