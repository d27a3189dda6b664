// Replacement global operator new/delete that keep a running total and a peak. Each block carries a
// small header with its size, so unsized deletes can be counted too. Over-aligned forms are left to
// the library (nothing measured here uses them).
#include "allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// All replaced new forms end in counted_allocate and all delete forms in counted_release. These
// two update a current total and a peak, which the orvane_bench functions read. Only requested
// sizes are counted, not headers. The counters are relaxed atomics, so concurrent threads lose no
// update.
std::atomic<std::size_t> current_bytes{0};
std::atomic<std::size_t> highest_bytes{0};

// Only a size_t is stored here, but a full max_align_t unit keeps the returned pointer as aligned
// as malloc's own.
constexpr std::size_t header_size = alignof(std::max_align_t);

void *counted_allocate(std::size_t size) noexcept {
    // Otherwise the sum below could wrap round and malloc would return a block far too short.
    if (size > static_cast<std::size_t>(-1) - header_size) {
        return nullptr;
    }
    void *block = std::malloc(size + header_size);
    if (block == nullptr) {
        return nullptr;
    }
    *static_cast<std::size_t *>(block) = size;
    const std::size_t now = current_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t highest = highest_bytes.load(std::memory_order_relaxed);
    // With 100 bytes held, a request for 24 gives now = 124. A failed exchange reloads highest, so
    // the loop ends once 124 is stored or another thread has stored as much or more.
    while (now > highest &&
           !highest_bytes.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
    return static_cast<char *>(block) + header_size;
}

void counted_release(void *pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void *block = static_cast<char *>(pointer) - header_size;
    current_bytes.fetch_sub(*static_cast<std::size_t *>(block), std::memory_order_relaxed);
    std::free(block);
}

void *allocate_or_throw(std::size_t size) {
    void *pointer = counted_allocate(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

}  // namespace

namespace orvane_bench {

std::size_t allocated_bytes() {
    return current_bytes.load(std::memory_order_relaxed);
}

std::size_t peak_bytes() {
    return highest_bytes.load(std::memory_order_relaxed);
}

void reset_peak_bytes() {
    // Blocks still held stay part of the new peak, so callers subtract their own starting value.
    highest_bytes.store(current_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace orvane_bench

void *operator new(std::size_t size) {
    return allocate_or_throw(size);
}
void *operator new[](std::size_t size) {
    return allocate_or_throw(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return counted_allocate(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return counted_allocate(size == 0 ? 1 : size);
}
void operator delete(void *pointer) noexcept {
    counted_release(pointer);
}
void operator delete[](void *pointer) noexcept {
    counted_release(pointer);
}
// The size passed in is ignored; the header's value is subtracted, matching what was added.
void operator delete(void *pointer, std::size_t) noexcept {
    counted_release(pointer);
}
void operator delete[](void *pointer, std::size_t) noexcept {
    counted_release(pointer);
}
void operator delete(void *pointer, const std::nothrow_t &) noexcept {
    counted_release(pointer);
}
void operator delete[](void *pointer, const std::nothrow_t &) noexcept {
    counted_release(pointer);
}
