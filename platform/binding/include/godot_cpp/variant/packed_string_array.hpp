// PackedStringArray: a list of texts with value semantics.
//
// Copies share a copy-on-write buffer, so passing by value is cheap and a change to a copy never
// shows in the original. As in the engine, push_back/append return false on success and resize
// returns an error code (0 = OK, ERR_OUT_OF_MEMORY when the memory cannot be had; the array is then
// unchanged). ptr()/ptrw() are nullptr when the array is empty. operator[] checks the index and
// throws std::out_of_range (the engine would dereference a null pointer).
#pragma once

#include <godot_cpp/variant/packed_array.hpp>
#include <godot_cpp/variant/string.hpp>

#include <cstdint>
#include <initializer_list>

namespace godot {

class Array;

class PackedStringArray : public internal::PackedArray<PackedStringArray, String> {
    friend class Variant;

public:
    PackedStringArray();
    PackedStringArray(const PackedStringArray &p_from);
    PackedStringArray(PackedStringArray &&p_from) noexcept;
    PackedStringArray(const Array &p_from);
    PackedStringArray(std::initializer_list<String> p_init);
    ~PackedStringArray();

    PackedStringArray &operator=(const PackedStringArray &p_other);
    PackedStringArray &operator=(PackedStringArray &&p_other) noexcept;

    bool push_back(const String &p_value);
    bool append(const String &p_value);
    void set(int64_t p_index, const String &p_value);
    int64_t insert(int64_t p_at_index, const String &p_value);
    void fill(const String &p_value);
    bool has(const String &p_value) const;
    int64_t find(const String &p_value, int64_t p_from = 0) const;
    int64_t rfind(const String &p_value, int64_t p_from = -1) const;
    int64_t count(const String &p_value) const;
};

}  // namespace godot
