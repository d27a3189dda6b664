// PackedInt32Array: a list of signed 32-bit integers with value semantics.
//
// Copies share a copy-on-write buffer, so passing by value is cheap and a change to a copy never
// shows in the original. Integer arguments are int64_t (as in the engine's API) and keep their low
// 32 bits. As in the engine, push_back/append return false on success and resize returns an error
// code (0 = OK, ERR_OUT_OF_MEMORY when the memory cannot be had; the array is then unchanged).
// ptr()/ptrw() are nullptr when the array is empty. operator[] checks the index and throws
// std::out_of_range (the engine would dereference a null pointer).
#pragma once

#include <godot_cpp/variant/shared_buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace godot {

class Array;

class PackedInt32Array {
    friend class Variant;

    internal::SharedBuffer<int32_t> _cowdata;

public:
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const int32_t *;
        using reference = const int32_t &;

    private:
        const int32_t *elem_ptr = nullptr;

    public:
        ConstIterator() = default;
        explicit ConstIterator(const int32_t *p_ptr) : elem_ptr(p_ptr) {}
        const int32_t &operator*() const { return *elem_ptr; }
        const int32_t *operator->() const { return elem_ptr; }
        ConstIterator &operator++() {
            ++elem_ptr;
            return *this;
        }
        ConstIterator operator++(int) {
            ConstIterator previous = *this;
            ++elem_ptr;
            return previous;
        }
        ConstIterator &operator--() {
            --elem_ptr;
            return *this;
        }
        bool operator==(const ConstIterator &p_other) const { return elem_ptr == p_other.elem_ptr; }
        bool operator!=(const ConstIterator &p_other) const { return elem_ptr != p_other.elem_ptr; }
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = int32_t *;
        using reference = int32_t &;

    private:
        int32_t *elem_ptr = nullptr;

    public:
        Iterator() = default;
        explicit Iterator(int32_t *p_ptr) : elem_ptr(p_ptr) {}
        int32_t &operator*() const { return *elem_ptr; }
        int32_t *operator->() const { return elem_ptr; }
        Iterator &operator++() {
            ++elem_ptr;
            return *this;
        }
        Iterator operator++(int) {
            Iterator previous = *this;
            ++elem_ptr;
            return previous;
        }
        Iterator &operator--() {
            --elem_ptr;
            return *this;
        }
        bool operator==(const Iterator &p_other) const { return elem_ptr == p_other.elem_ptr; }
        bool operator!=(const Iterator &p_other) const { return elem_ptr != p_other.elem_ptr; }
    };

    PackedInt32Array();
    PackedInt32Array(const PackedInt32Array &p_from);
    PackedInt32Array(PackedInt32Array &&p_from) noexcept;
    PackedInt32Array(const Array &p_from);
    PackedInt32Array(std::initializer_list<int32_t> p_init);
    ~PackedInt32Array();

    PackedInt32Array &operator=(const PackedInt32Array &p_other);
    PackedInt32Array &operator=(PackedInt32Array &&p_other) noexcept;

    int64_t size() const;
    bool is_empty() const;
    bool push_back(int64_t p_value);
    bool append(int64_t p_value);
    void append_array(const PackedInt32Array &p_array);
    void set(int64_t p_index, int64_t p_value);
    int64_t resize(int64_t p_new_size);
    void clear();
    void remove_at(int64_t p_index);
    int64_t insert(int64_t p_at_index, int64_t p_value);
    void fill(int64_t p_value);
    bool has(int64_t p_value) const;
    int64_t find(int64_t p_value, int64_t p_from = 0) const;
    int64_t rfind(int64_t p_value, int64_t p_from = -1) const;
    int64_t count(int64_t p_value) const;
    void reverse();
    void sort();
    PackedInt32Array slice(int64_t p_begin, int64_t p_end = 2147483647) const;
    PackedInt32Array duplicate() const;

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

    void *_native_ptr() const { return const_cast<PackedInt32Array *>(this); }
};

}  // namespace godot
