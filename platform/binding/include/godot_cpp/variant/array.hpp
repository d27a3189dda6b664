// Array: a list of Variant values.
//
// Like the engine's Array, copies share their contents: a change made through one copy shows in
// every other (use duplicate() for an independent copy). Packed arrays, by contrast, are values.
// operator[] checks the index and throws std::out_of_range.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace godot {

class PackedInt32Array;
class PackedStringArray;
class Variant;

class Array {
    friend class Variant;

    struct Block;
    mutable Block *_block = nullptr;  // nullptr only after a move

    void _release() noexcept;
    std::vector<Variant> &_items();
    const std::vector<Variant> &_items() const;

public:
    Array();
    Array(const Array &p_from);
    Array(Array &&p_from) noexcept;
    Array(const PackedInt32Array &p_from);
    Array(const PackedStringArray &p_from);
    ~Array();

    Array &operator=(const Array &p_other);
    Array &operator=(Array &&p_other) noexcept;

    int64_t size() const;
    bool is_empty() const;
    void clear();
    // Returns an error code: 0 = OK, ERR_OUT_OF_MEMORY / ERR_INVALID_PARAMETER (array unchanged).
    int64_t resize(int64_t p_size);
    void push_back(const Variant &p_value);
    void append(const Variant &p_value);
    void append_array(const Array &p_array);
    int64_t insert(int64_t p_position, const Variant &p_value);
    void remove_at(int64_t p_position);
    bool has(const Variant &p_value) const;
    int64_t find(const Variant &p_what, int64_t p_from = 0) const;
    Array duplicate(bool p_deep = false) const;
    // True when both share the same contents.
    bool is_same_instance(const Array &p_other) const { return _block == p_other._block; }
    void _ref(const Array &p_from) const;

    const Variant &operator[](int64_t p_index) const;
    Variant &operator[](int64_t p_index);

    bool operator==(const Array &p_other) const;
    bool operator!=(const Array &p_other) const;

    template <typename... Args>
    static Array make(Args... p_args);

    void *_native_ptr() const { return const_cast<Array *>(this); }
};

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
