// PackedStringArray: a list of texts with value semantics.
//
// Copies share a copy-on-write buffer, so passing by value is cheap and a change to a copy never
// shows in the original. As in the engine, push_back/append return false on success and resize
// returns an error code (0 = OK, ERR_OUT_OF_MEMORY when the memory cannot be had; the array is then
// unchanged). ptr()/ptrw() are nullptr when the array is empty. operator[] checks the index and
// throws std::out_of_range (the engine would dereference a null pointer).
#pragma once

#include <godot_cpp/variant/shared_buffer.hpp>
#include <godot_cpp/variant/string.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace godot {

class Array;

class PackedStringArray {
    friend class Variant;

    internal::SharedBuffer<String> _cowdata;

public:
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = String;
        using difference_type = std::ptrdiff_t;
        using pointer = const String *;
        using reference = const String &;

    private:
        const String *elem_ptr = nullptr;

    public:
        ConstIterator() = default;
        explicit ConstIterator(const String *p_ptr) : elem_ptr(p_ptr) {}
        const String &operator*() const { return *elem_ptr; }
        const String *operator->() const { return elem_ptr; }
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
        using value_type = String;
        using difference_type = std::ptrdiff_t;
        using pointer = String *;
        using reference = String &;

    private:
        String *elem_ptr = nullptr;

    public:
        Iterator() = default;
        explicit Iterator(String *p_ptr) : elem_ptr(p_ptr) {}
        String &operator*() const { return *elem_ptr; }
        String *operator->() const { return elem_ptr; }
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

    PackedStringArray();
    PackedStringArray(const PackedStringArray &p_from);
    PackedStringArray(PackedStringArray &&p_from) noexcept;
    PackedStringArray(const Array &p_from);
    PackedStringArray(std::initializer_list<String> p_init);
    ~PackedStringArray();

    PackedStringArray &operator=(const PackedStringArray &p_other);
    PackedStringArray &operator=(PackedStringArray &&p_other) noexcept;

    int64_t size() const;
    bool is_empty() const;
    bool push_back(const String &p_value);
    bool append(const String &p_value);
    void append_array(const PackedStringArray &p_array);
    void set(int64_t p_index, const String &p_value);
    int64_t resize(int64_t p_new_size);
    void clear();
    void remove_at(int64_t p_index);
    int64_t insert(int64_t p_at_index, const String &p_value);
    void fill(const String &p_value);
    bool has(const String &p_value) const;
    int64_t find(const String &p_value, int64_t p_from = 0) const;
    int64_t rfind(const String &p_value, int64_t p_from = -1) const;
    int64_t count(const String &p_value) const;
    void reverse();
    void sort();
    PackedStringArray slice(int64_t p_begin, int64_t p_end = 2147483647) const;
    PackedStringArray duplicate() const;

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

    void *_native_ptr() const { return const_cast<PackedStringArray *>(this); }
};

}  // namespace godot
