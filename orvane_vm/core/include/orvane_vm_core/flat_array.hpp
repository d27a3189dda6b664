// A contiguous array of plain values in memory from std::calloc. Obtaining memory either succeeds
// or reports false, leaving the array as it was: it never throws (plug-ins are often built without
// exceptions) and never aborts the host. Zeroed memory from calloc is committed only when written.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <type_traits>

namespace OrvaneVM {

template <typename T>
class FlatArray {
    static_assert(std::is_trivially_copyable_v<T>, "FlatArray holds plain values only");

public:
    FlatArray() = default;
    FlatArray(const FlatArray &) = delete;
    FlatArray &operator=(const FlatArray &) = delete;
    ~FlatArray() { std::free(elements); }

    // Replaces the contents by `count` zeroed elements with room for exactly that many.
    bool assign_zeroed(std::size_t count) {
        void *memory = count == 0 ? nullptr : std::calloc(count, sizeof(T));
        if (count != 0 && memory == nullptr) {
            return false;
        }
        std::free(elements);
        elements = static_cast<T *>(memory);
        element_count = count;
        room = count;
        return true;
    }

    // Empties the array with room for `capacity` elements (storage far larger than asked for is
    // given back). False when the room cannot be had: the array is then empty, with no room.
    bool clear_with_room(std::size_t capacity) {
        element_count = 0;
        if (capacity <= room && capacity >= room / 2) {
            return true;
        }
        std::free(elements);
        elements = nullptr;
        room = 0;
        if (capacity == 0) {
            return true;
        }
        elements = static_cast<T *>(std::calloc(capacity, sizeof(T)));
        if (elements == nullptr) {
            return false;
        }
        room = capacity;
        return true;
    }

    // Empties the array, keeping its storage.
    void clear() { element_count = 0; }

    // Makes room for at least `capacity` elements, keeping the contents. False, with the array as
    // it was, when the room cannot be had.
    bool reserve(std::size_t capacity) {
        if (capacity <= room) {
            return true;
        }
        if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) {
            return false;
        }
        void *memory = std::realloc(elements, capacity * sizeof(T));
        if (memory == nullptr) {
            return false;
        }
        elements = static_cast<T *>(memory);
        room = capacity;
        return true;
    }

    // Appends within the room made by clear_with_room or reserve.
    void push_back(const T &value) { elements[element_count++] = value; }

    std::size_t size() const { return element_count; }
    std::size_t capacity() const { return room; }
    bool empty() const { return element_count == 0; }
    T *data() { return elements; }
    const T *data() const { return elements; }
    T &operator[](std::size_t index) { return elements[index]; }
    const T &operator[](std::size_t index) const { return elements[index]; }
    const T &back() const { return elements[element_count - 1]; }
    T *begin() { return elements; }
    T *end() { return elements + element_count; }
    const T *begin() const { return elements; }
    const T *end() const { return elements + element_count; }

private:
    T *elements = nullptr;
    std::size_t element_count = 0;
    std::size_t room = 0;
};

}  // namespace OrvaneVM
