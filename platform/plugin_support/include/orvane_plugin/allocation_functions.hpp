// The library's own global operator new and delete, for a library that links its C++ runtime in
// and whose linker takes no list of exports (zig's for macOS): the runtime defines them with
// default visibility, as functions a program may replace, so the library would export them and
// the system's dynamic loader could bind other images' calls to them, or the library's to
// theirs. Defined here, in every form, the runtime's definitions are not linked in at all; built
// with -fvisibility-global-new-delete=force-hidden they are hidden. They do what the standard
// says the default ones do, on malloc and free.
//
// The toolchain that needs them defines ORVANE_PLUGIN_OWN_ALLOCATION_FUNCTIONS; only the unit of
// the library's entry includes this (orvane_plugin/library_entry.hpp).
#pragma once

#include <orvane_plugin/exceptions.hpp>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace orvane_plugin::detail {

// One try at p_size bytes (at least one) at p_alignment (0: malloc's).
inline void *allocate_once(std::size_t p_size, std::size_t p_alignment) noexcept {
    const std::size_t size = p_size == 0 ? 1 : p_size;
    if (p_alignment == 0) {
        return std::malloc(size);
    }
    void *memory = nullptr;
    return posix_memalign(&memory, p_alignment, size) == 0 ? memory : nullptr;
}

inline std::size_t alignment_of(std::align_val_t p_alignment) noexcept {
    const std::size_t alignment = static_cast<std::size_t>(p_alignment);
    return alignment < sizeof(void *) ? sizeof(void *) : alignment;
}

// Tries until there is memory, calling the new handler between tries; without a handler,
// std::bad_alloc. What the handler throws reaches the caller.
inline void *allocate(std::size_t p_size, std::size_t p_alignment) {
    for (;;) {
        if (void *memory = allocate_once(p_size, p_alignment)) {
            return memory;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            ORVANE_THROW(std::bad_alloc());
        }
        handler();
    }
}

// The same, null where that throws.
inline void *allocate_or_null(std::size_t p_size, std::size_t p_alignment) noexcept {
    for (;;) {
        if (void *memory = allocate_once(p_size, p_alignment)) {
            return memory;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            return nullptr;
        }
        ORVANE_TRY {
            handler();
        }
        ORVANE_CATCH(...) {
            return nullptr;
        }
    }
}

}  // namespace orvane_plugin::detail

void *operator new(std::size_t p_size) {
    return orvane_plugin::detail::allocate(p_size, 0);
}
void *operator new[](std::size_t p_size) {
    return orvane_plugin::detail::allocate(p_size, 0);
}
void *operator new(std::size_t p_size, std::align_val_t p_alignment) {
    return orvane_plugin::detail::allocate(p_size,
                                           orvane_plugin::detail::alignment_of(p_alignment));
}
void *operator new[](std::size_t p_size, std::align_val_t p_alignment) {
    return orvane_plugin::detail::allocate(p_size,
                                           orvane_plugin::detail::alignment_of(p_alignment));
}
void *operator new(std::size_t p_size, const std::nothrow_t &) noexcept {
    return orvane_plugin::detail::allocate_or_null(p_size, 0);
}
void *operator new[](std::size_t p_size, const std::nothrow_t &) noexcept {
    return orvane_plugin::detail::allocate_or_null(p_size, 0);
}
void *operator new(std::size_t p_size, std::align_val_t p_alignment,
                   const std::nothrow_t &) noexcept {
    return orvane_plugin::detail::allocate_or_null(
        p_size, orvane_plugin::detail::alignment_of(p_alignment));
}
void *operator new[](std::size_t p_size, std::align_val_t p_alignment,
                     const std::nothrow_t &) noexcept {
    return orvane_plugin::detail::allocate_or_null(
        p_size, orvane_plugin::detail::alignment_of(p_alignment));
}

void operator delete(void *p_memory) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory) noexcept {
    std::free(p_memory);
}
void operator delete(void *p_memory, std::size_t) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory, std::size_t) noexcept {
    std::free(p_memory);
}
void operator delete(void *p_memory, std::align_val_t) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory, std::align_val_t) noexcept {
    std::free(p_memory);
}
void operator delete(void *p_memory, std::size_t, std::align_val_t) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory, std::size_t, std::align_val_t) noexcept {
    std::free(p_memory);
}
void operator delete(void *p_memory, const std::nothrow_t &) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory, const std::nothrow_t &) noexcept {
    std::free(p_memory);
}
void operator delete(void *p_memory, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p_memory);
}
void operator delete[](void *p_memory, std::align_val_t, const std::nothrow_t &) noexcept {
    std::free(p_memory);
}
