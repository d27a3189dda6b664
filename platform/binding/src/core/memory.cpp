// Engine memory for objects made with memnew.
#include <godot_cpp/core/memory.hpp>

#include <godot_cpp/classes/wrapped.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <cstdlib>
#include <new>

namespace godot {

// The engine allocator once an engine was connected (its functions stay when the library is done
// with it), else the C library's: an object made before the first load must not outlive it.
void *Memory::alloc_static(size_t p_bytes, bool) {
    if (internal::gdextension_interface_mem_alloc != nullptr) {
        return internal::gdextension_interface_mem_alloc(p_bytes);
    }
    return std::malloc(p_bytes);
}

void *Memory::realloc_static(void *p_memory, size_t p_bytes, bool) {
    if (internal::gdextension_interface_mem_realloc != nullptr) {
        return internal::gdextension_interface_mem_realloc(p_memory, p_bytes);
    }
    return std::realloc(p_memory, p_bytes);
}

void Memory::free_static(void *p_ptr, bool) {
    if (p_ptr == nullptr) {
        return;
    }
    if (internal::gdextension_interface_mem_free != nullptr) {
        internal::gdextension_interface_mem_free(p_ptr);
        return;
    }
    std::free(p_ptr);
}

}  // namespace godot

void *operator new(size_t p_size, const char *, const char *) {
    void *memory = godot::Memory::alloc_static(p_size == 0 ? 1 : p_size);
    if (memory == nullptr) {
        godot::Wrapped::_clear_construct_info();
        ORVANE_THROW(std::bad_alloc());
    }
    return memory;
}

void operator delete(void *p_mem, const char *, const char *) {
    godot::Memory::free_static(p_mem);
}
