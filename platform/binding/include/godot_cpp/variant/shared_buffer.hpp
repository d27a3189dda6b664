// Copy-on-write element storage shared by String, CharString and the packed arrays.
//
// A value holds one pointer to a reference-counted block. Copies share the block; the first
// write through a shared block copies it first, so a change to one value never shows in another.
// Handing out a mutable pointer or reference into the block (ptrw(), non-const operator[], mutable
// iterators) marks the block as pinned: from then on, copies of that value are deep, because the
// caller may still write through what it was given.
//
// The block is self-contained (its own count, its own element vector), so values can be created in
// one shared library and destroyed in another that links the same code.
#pragma once

#include <orvane_plugin/exceptions.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace godot {
namespace internal {

// Element memory comes from std::malloc, and memory that cannot be had is reported as
// std::bad_alloc, which the value types turn into their error codes. (A failed operator new aborts
// the process under AddressSanitizer; a failed malloc returns null.)
template <typename T>
struct BufferAllocator {
    using value_type = T;
    BufferAllocator() = default;
    template <typename U>
    constexpr BufferAllocator(const BufferAllocator<U> &) noexcept {}

    T *allocate(std::size_t p_count) {
        void *memory = p_count > static_cast<std::size_t>(-1) / sizeof(T)
                           ? nullptr
                           : std::malloc(p_count * sizeof(T));
        if (memory == nullptr) {
            ORVANE_THROW(std::bad_alloc());
        }
        return static_cast<T *>(memory);
    }
    void deallocate(T *p_pointer, std::size_t) noexcept { std::free(p_pointer); }

    friend bool operator==(const BufferAllocator &, const BufferAllocator &) { return true; }
    friend bool operator!=(const BufferAllocator &, const BufferAllocator &) { return false; }
};

template <typename T>
using BufferItems = std::vector<T, BufferAllocator<T>>;

template <typename T>
class SharedBuffer {
    struct Block {
        std::atomic<uint32_t> refs{1};
        bool pinned = false;
        BufferItems<T> items;

        Block() = default;
        explicit Block(const BufferItems<T> &p_items) : items(p_items) {}
    };

    Block *block = nullptr;

    void release() noexcept {
        if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete block;
        }
        block = nullptr;
    }

public:
    SharedBuffer() noexcept = default;

    SharedBuffer(const SharedBuffer &p_other) {
        if (p_other.block == nullptr) {
            return;
        }
        if (p_other.block->pinned) {
            block = new Block(p_other.block->items);
        } else {
            p_other.block->refs.fetch_add(1, std::memory_order_relaxed);
            block = p_other.block;
        }
    }

    SharedBuffer(SharedBuffer &&p_other) noexcept : block(p_other.block) {
        p_other.block = nullptr;
    }

    SharedBuffer &operator=(const SharedBuffer &p_other) {
        if (this != &p_other) {
            SharedBuffer copy(p_other);
            std::swap(block, copy.block);
        }
        return *this;
    }

    SharedBuffer &operator=(SharedBuffer &&p_other) noexcept {
        if (this != &p_other) {
            release();
            block = p_other.block;
            p_other.block = nullptr;
        }
        return *this;
    }

    ~SharedBuffer() { release(); }

    size_t size() const noexcept { return block == nullptr ? 0 : block->items.size(); }
    bool empty() const noexcept { return size() == 0; }

    // Read access; nullptr when there are no elements.
    const T *data() const noexcept {
        return (block == nullptr || block->items.empty()) ? nullptr : block->items.data();
    }

    // The elements for reading (an empty vector is never returned by reference: use data()/size()).
    const BufferItems<T> *items() const noexcept {
        return block == nullptr ? nullptr : &block->items;
    }

    // Mutable access for an operation that finishes before it returns (resize, insert, ...).
    // Copies the block first if it is shared. Throws std::bad_alloc if that copy fails.
    BufferItems<T> &write() {
        if (block == nullptr) {
            block = new Block();
        } else if (block->refs.load(std::memory_order_acquire) != 1) {
            Block *copy = new Block(block->items);
            release();
            block = copy;
        }
        return block->items;
    }

    // Mutable access whose pointer outlives the call (ptrw(), operator[]): pins the block.
    // nullptr when there are no elements.
    T *pin() {
        if (empty()) {
            return nullptr;
        }
        BufferItems<T> &items_ref = write();
        block->pinned = true;
        return items_ref.data();
    }

    void clear() noexcept { release(); }

    void swap(SharedBuffer &p_other) noexcept { std::swap(block, p_other.block); }
};

}  // namespace internal
}  // namespace godot
