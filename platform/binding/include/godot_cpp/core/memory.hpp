// Engine memory, memnew and memdelete.
#pragma once

#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/godot.hpp>

#include <cstddef>
#include <type_traits>

// Allocation through the engine allocator (plain malloc while no engine is connected). Memory that
// cannot be had is std::bad_alloc, so memnew never constructs at null; a construction context set
// for the object is forgotten then.
void *operator new(size_t p_size, const char *p_dummy, const char *p_description);
// Only called when a constructor run by memnew throws.
void operator delete(void *p_mem, const char *p_dummy, const char *p_description);

namespace godot {

class Wrapped;

class Memory {
    Memory();

public:
    static void *alloc_static(size_t p_bytes, bool p_pad_align = false);
    static void *realloc_static(void *p_memory, size_t p_bytes, bool p_pad_align = false);
    static void free_static(void *p_ptr, bool p_pad_align = false);
};

// Sets the construction context so that the Wrapped base makes and binds the engine object.
template <typename T>
void _pre_initialize() {
    if constexpr (std::is_base_of<Wrapped, T>::value) {
        T::template _set_construct_info<T>();
    }
}

// The object is complete: its engine object is bound to it, then notified.
template <typename T>
T *_post_initialize(T *p_object) {
    if constexpr (std::is_base_of<Wrapped, T>::value) {
        p_object->_bind_owner();
        p_object->_postinitialize();
    }
    return p_object;
}

#define memalloc(m_size) ::godot::Memory::alloc_static(m_size)
#define memrealloc(m_mem, m_size) ::godot::Memory::realloc_static(m_mem, m_size)
#define memfree(m_mem) ::godot::Memory::free_static(m_mem)

#define memnew(m_class)                                                                 \
    (::godot::_pre_initialize<std::remove_pointer_t<decltype(new ("", "") m_class)>>(), \
     ::godot::_post_initialize(new ("", "") m_class))

// Wrapped objects that own an engine object are destroyed by the engine (which frees the C++ side
// through the class's free routine or the instance binding); everything else is destroyed here.
template <typename T>
void memdelete(T *p_class) {
    if (p_class == nullptr) {
        return;
    }
    if constexpr (std::is_base_of<Wrapped, T>::value) {
        if (p_class->_owner != nullptr &&
            internal::gdextension_interface_object_destroy != nullptr) {
            internal::gdextension_interface_object_destroy(p_class->_owner);
            return;
        }
    }
    void *memory;
    if constexpr (std::is_polymorphic<T>::value) {
        memory = dynamic_cast<void *>(p_class);
    } else {
        memory = p_class;
    }
    p_class->~T();
    Memory::free_static(memory);
}

}  // namespace godot
