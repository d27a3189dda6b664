// CowData<T>: the element storage of String and the packed arrays. One pointer to a reference-
// counted block (nullptr = no elements); copies share the block and the first change through a
// shared block copies it first. A mutable pointer handed out (ptrw) belongs to the value it came
// from until that value is copied again, as with the engine's own storage.
//
// Memory comes from std::malloc and every request is checked: the operations that need memory
// return false (or nullptr) when it is refused and leave the value as it was; a refused
// allocation marks the engine in charge as out of memory.
#pragma once

#include "host.hpp"
#include "values/unaligned.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace orvane {
namespace engine {
namespace values {

template <typename T>
class CowData {
    static_assert(std::is_nothrow_copy_constructible_v<T>, "elements copy without failing");
    static_assert(std::is_nothrow_default_constructible_v<T>, "elements start without failing");

    struct Header {
        std::atomic<uint32_t> refs{1};
        int64_t size = 0;
        int64_t capacity = 0;
    };
    static constexpr std::size_t kDataOffset =
        (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);

    Unaligned<Header *> header_ = nullptr;  // the value may sit at any address

    static T *elements(Header *p_header) noexcept {
        return reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(p_header) + kDataOffset);
    }

    // A block with room for p_capacity elements and none constructed; nullptr when refused.
    static Header *allocate(int64_t p_capacity) noexcept {
        if (p_capacity < 0 || static_cast<uint64_t>(p_capacity) >
                                  (static_cast<uint64_t>(PTRDIFF_MAX) - kDataOffset) / sizeof(T)) {
            return nullptr;
        }
        void *memory = std::malloc(kDataOffset + static_cast<std::size_t>(p_capacity) * sizeof(T));
        if (memory == nullptr) {
            note_out_of_memory();
            return nullptr;
        }
        Header *header = new (memory) Header();
        header->capacity = p_capacity;
        return header;
    }

    static void destroy(Header *p_header) noexcept {
        T *items = elements(p_header);
        for (int64_t i = 0; i < p_header->size; ++i) {
            items[i].~T();
        }
        p_header->~Header();
        std::free(p_header);
    }

    void release() noexcept {
        if (header_ != nullptr && header_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            destroy(header_);
        }
        header_ = nullptr;
    }

    // Makes the block this value's own with room for at least p_capacity elements (and never
    // less than the elements it holds: a shrinking resize of a shared block copies them all
    // before it drops the surplus).
    bool reserve_unique(int64_t p_capacity) noexcept {
        if (header_ != nullptr && p_capacity < header_->size) {
            p_capacity = header_->size;
        }
        if (header_ != nullptr && header_->refs.load(std::memory_order_acquire) == 1 &&
            header_->capacity >= p_capacity) {
            return true;
        }
        int64_t capacity = p_capacity;
        if (header_ != nullptr && header_->capacity < p_capacity) {
            // Grow geometrically so repeated appends stay linear.
            const int64_t doubled =
                header_->capacity > INT64_MAX / 2 ? INT64_MAX : header_->capacity * 2;
            capacity = doubled > p_capacity ? doubled : p_capacity;
        }
        Header *fresh = allocate(capacity);
        if (fresh == nullptr && capacity != p_capacity) {
            capacity = p_capacity;
            fresh = allocate(capacity);
        }
        if (fresh == nullptr) {
            return false;
        }
        if (header_ != nullptr) {
            const T *from = elements(header_);
            T *to = elements(fresh);
            for (int64_t i = 0; i < header_->size; ++i) {
                new (&to[i]) T(from[i]);
            }
            fresh->size = header_->size;
        }
        release();
        header_ = fresh;
        return true;
    }

public:
    CowData() noexcept = default;
    CowData(const CowData &p_other) noexcept : header_(p_other.header_) {
        if (header_ != nullptr) {
            header_->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    CowData(CowData &&p_other) noexcept : header_(p_other.header_) { p_other.header_ = nullptr; }
    CowData &operator=(const CowData &p_other) noexcept {
        if (header_ != p_other.header_) {
            CowData copy(p_other);
            swap(copy);
        }
        return *this;
    }
    CowData &operator=(CowData &&p_other) noexcept {
        if (this != &p_other) {
            release();
            header_ = p_other.header_;
            p_other.header_ = nullptr;
        }
        return *this;
    }
    ~CowData() { release(); }

    void swap(CowData &p_other) noexcept { std::swap(header_, p_other.header_); }
    void clear() noexcept { release(); }

    int64_t size() const noexcept { return header_ == nullptr ? 0 : header_->size; }
    bool empty() const noexcept { return size() == 0; }
    // nullptr when there are no elements.
    const T *ptr() const noexcept { return empty() ? nullptr : elements(header_); }
    // Makes the elements this value's own; nullptr when there are none or memory is refused.
    T *ptrw() noexcept {
        if (empty() || !reserve_unique(header_->size)) {
            return nullptr;
        }
        return elements(header_);
    }
    bool is_shared_with(const CowData &p_other) const noexcept {
        return header_ != nullptr && header_ == p_other.header_;
    }

    // New elements are value-initialised. False when memory is refused or p_size < 0.
    bool resize(int64_t p_size) noexcept {
        if (p_size < 0) {
            return false;
        }
        if (p_size == size()) {
            return true;
        }
        if (p_size == 0) {
            release();
            return true;
        }
        if (!reserve_unique(p_size)) {
            return false;
        }
        T *items = elements(header_);
        for (int64_t i = header_->size; i < p_size; ++i) {
            new (&items[i]) T();
        }
        for (int64_t i = p_size; i < header_->size; ++i) {
            items[i].~T();
        }
        header_->size = p_size;
        return true;
    }

    bool set(int64_t p_index, const T &p_value) noexcept {
        if (p_index < 0 || p_index >= size()) {
            return false;
        }
        T copy(p_value);
        T *items = ptrw();
        if (items == nullptr) {
            return false;
        }
        items[p_index] = std::move(copy);
        return true;
    }

    bool insert(int64_t p_index, const T &p_value) noexcept {
        const int64_t count = size();
        if (p_index < 0 || p_index > count) {
            return false;
        }
        T copy(p_value);  // p_value may live in this block
        if (!reserve_unique(count + 1)) {
            return false;
        }
        T *items = elements(header_);
        new (&items[count]) T();
        for (int64_t i = count; i > p_index; --i) {
            items[i] = std::move(items[i - 1]);
        }
        items[p_index] = std::move(copy);
        header_->size = count + 1;
        return true;
    }

    bool push_back(const T &p_value) noexcept { return insert(size(), p_value); }

    bool remove_at(int64_t p_index) noexcept {
        const int64_t count = size();
        if (p_index < 0 || p_index >= count) {
            return false;
        }
        if (count == 1) {
            release();
            return true;
        }
        T *items = ptrw();
        if (items == nullptr) {
            return false;
        }
        for (int64_t i = p_index; i + 1 < count; ++i) {
            items[i] = std::move(items[i + 1]);
        }
        items[count - 1].~T();
        header_->size = count - 1;
        return true;
    }
};

}  // namespace values
}  // namespace engine
}  // namespace orvane
