// PackedStringArray: the engine's packed array of texts, held as opaque storage of the engine's
// size (16 bytes). Copies are the engine's (copy-on-write); every operation is an engine call.
// push_back/append return false on success and resize returns an error code, as in the engine.
// ptr()/ptrw() are nullptr when the array is empty; operator[] throws std::out_of_range for an
// index the engine refuses.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/variant/packed_array.hpp>
#include <godot_cpp/variant/string.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace godot {

class Array;
class Variant;

class PackedStringArray {
    static constexpr size_t PACKED_ARRAY_SIZE = 16;
    alignas(8) uint8_t opaque[PACKED_ARRAY_SIZE] = {};

    friend class Variant;

    // The array held by a Variant (of type PACKED_STRING_ARRAY).
    PackedStringArray(const Variant *p_variant);

public:
    using Iterator = internal::PackedArrayIterator<String>;
    using ConstIterator = internal::PackedArrayIterator<const String>;

    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[PACKED_ARRAY_SIZE]>(&opaque);
    }

    PackedStringArray();
    PackedStringArray(const PackedStringArray &p_from);
    PackedStringArray(const Array &p_from);
    PackedStringArray(PackedStringArray &&p_other);
    PackedStringArray(std::initializer_list<String> p_init);
    ~PackedStringArray();

    PackedStringArray &operator=(const PackedStringArray &p_other);
    PackedStringArray &operator=(PackedStringArray &&p_other);

    int64_t size() const;
    bool is_empty() const;
    void set(int64_t p_index, const String &p_value);
    bool push_back(const String &p_value);
    bool append(const String &p_value);
    void append_array(const PackedStringArray &p_array);
    void remove_at(int64_t p_index);
    int64_t insert(int64_t p_at_index, const String &p_value);
    void fill(const String &p_value);
    int64_t resize(int64_t p_new_size);
    void clear();
    bool has(const String &p_value) const;
    void reverse();
    PackedStringArray slice(int64_t p_begin, int64_t p_end = 2147483647) const;
    void sort();
    PackedStringArray duplicate();
    int64_t find(const String &p_value, int64_t p_from = 0) const;
    int64_t rfind(const String &p_value, int64_t p_from = -1) const;
    int64_t count(const String &p_value) const;

    bool operator==(const PackedStringArray &p_other) const;
    bool operator!=(const PackedStringArray &p_other) const;

    const String &operator[](int64_t p_index) const;
    String &operator[](int64_t p_index);
    const String *ptr() const;
    String *ptrw();

    Iterator begin();
    Iterator end();
    ConstIterator begin() const;
    ConstIterator end() const;
};

static_assert(sizeof(PackedStringArray) == 16, "PackedStringArray is the engine's 16 bytes");

}  // namespace godot
