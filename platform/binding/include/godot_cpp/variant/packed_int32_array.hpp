// PackedInt32Array: a list of signed 32-bit integers with value semantics.
//
// Copies share a copy-on-write buffer, so passing by value is cheap and a change to a copy never
// shows in the original. Integer arguments are int64_t (as in the engine's API) and keep their low
// 32 bits. As in the engine, push_back/append return false on success and resize returns an error
// code (0 = OK, ERR_OUT_OF_MEMORY when the memory cannot be had; the array is then unchanged).
// ptr()/ptrw() are nullptr when the array is empty. operator[] checks the index and throws
// std::out_of_range (the engine would dereference a null pointer).
#pragma once

#include <godot_cpp/variant/packed_array.hpp>

#include <cstdint>
#include <initializer_list>

namespace godot {

class Array;

class PackedInt32Array : public internal::PackedArray<PackedInt32Array, int32_t> {
    friend class Variant;

public:
    PackedInt32Array();
    PackedInt32Array(const PackedInt32Array &p_from);
    PackedInt32Array(PackedInt32Array &&p_from) noexcept;
    PackedInt32Array(const Array &p_from);
    PackedInt32Array(std::initializer_list<int32_t> p_init);
    ~PackedInt32Array();

    PackedInt32Array &operator=(const PackedInt32Array &p_other);
    PackedInt32Array &operator=(PackedInt32Array &&p_other) noexcept;

    bool push_back(int64_t p_value);
    bool append(int64_t p_value);
    void set(int64_t p_index, int64_t p_value);
    int64_t insert(int64_t p_at_index, int64_t p_value);
    void fill(int64_t p_value);
    bool has(int64_t p_value) const;
    int64_t find(int64_t p_value, int64_t p_from = 0) const;
    int64_t rfind(int64_t p_value, int64_t p_from = -1) const;
    int64_t count(int64_t p_value) const;
};

}  // namespace godot
