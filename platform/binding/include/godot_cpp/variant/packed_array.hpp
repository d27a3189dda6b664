// The iterator the packed arrays hand out: a pointer into the engine's element storage.
#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace godot {
namespace internal {

// Walks contiguous elements through one bare pointer, with no bounds check and no hold on the
// storage, so an iterator is valid only while that storage stays in place.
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
    // Constness comes from T, not from the iterator: a const iterator over int32_t still gives a
    // writable element.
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
    // Compares addresses, not element values; two null iterators are equal, so a loop between them
    // runs zero times.
    bool operator==(const PackedArrayIterator &p_other) const {
        return elem_ptr == p_other.elem_ptr;
    }
    bool operator!=(const PackedArrayIterator &p_other) const {
        return elem_ptr != p_other.elem_ptr;
    }
};

}  // namespace internal
}  // namespace godot
