// What PackedInt32Array and PackedStringArray have in common: the copy-on-write storage, size,
// element access, iteration and the operations that only move elements around.
//
// Each array adds the operations that take an element (push_back, set, find, ...) itself, because
// the argument types differ: the integer array takes int64_t, as in the engine's API.
#pragma once

#include <godot_cpp/variant/shared_buffer.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace godot {
namespace internal {

// Iterator over the elements of a packed array; T is the element type, const for ConstIterator.
template <typename T>
class PackedArrayIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T *;
    using reference = T &;

private:
    T *elem_ptr = nullptr;

public:
    PackedArrayIterator() = default;
    explicit PackedArrayIterator(T *p_ptr) : elem_ptr(p_ptr) {}
    T &operator*() const { return *elem_ptr; }
    T *operator->() const { return elem_ptr; }
    PackedArrayIterator &operator++() {
        ++elem_ptr;
        return *this;
    }
    PackedArrayIterator operator++(int) {
        PackedArrayIterator previous = *this;
        ++elem_ptr;
        return previous;
    }
    PackedArrayIterator &operator--() {
        --elem_ptr;
        return *this;
    }
    bool operator==(const PackedArrayIterator &p_other) const {
        return elem_ptr == p_other.elem_ptr;
    }
    bool operator!=(const PackedArrayIterator &p_other) const {
        return elem_ptr != p_other.elem_ptr;
    }
};

// Derived is the array class itself (it is what slice() and duplicate() return); E its element.
// The member functions are defined once, in packed_arrays.cpp, for the two arrays there are.
template <typename Derived, typename E>
class PackedArray {
public:
    using Iterator = PackedArrayIterator<E>;
    using ConstIterator = PackedArrayIterator<const E>;

    int64_t size() const;
    bool is_empty() const;
    void append_array(const Derived &p_array);
    int64_t resize(int64_t p_new_size);
    void clear();
    void remove_at(int64_t p_index);
    void reverse();
    void sort();
    Derived slice(int64_t p_begin, int64_t p_end = 2147483647) const;
    Derived duplicate() const;

    bool operator==(const Derived &p_other) const;
    bool operator!=(const Derived &p_other) const;

    const E &operator[](int64_t p_index) const;
    E &operator[](int64_t p_index);
    const E *ptr() const;
    E *ptrw();

    Iterator begin();
    Iterator end();
    ConstIterator begin() const;
    ConstIterator end() const;

    void *_native_ptr() const { return const_cast<Derived *>(static_cast<const Derived *>(this)); }

protected:
    SharedBuffer<E> _cowdata;

    PackedArray() = default;
    explicit PackedArray(std::initializer_list<E> p_init);

    // The element operations, for each array to offer with its own argument types.
    bool _push_back(E p_value);  // false on success, like the engine
    void _set(int64_t p_index, E p_value);
    int64_t _insert(int64_t p_at_index, E p_value);
    void _fill(const E &p_value);
    int64_t _find(const E &p_value, int64_t p_from) const;
    int64_t _rfind(const E &p_value, int64_t p_from) const;
    int64_t _count(const E &p_value) const;
};

}  // namespace internal
}  // namespace godot
