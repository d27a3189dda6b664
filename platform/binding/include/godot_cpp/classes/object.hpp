// Object: the engine's base class.
#pragma once

#include <godot_cpp/classes/wrapped.hpp>
#include <godot_cpp/variant/string.hpp>

#include <cstdint>

namespace godot {

class Object : public Wrapped {
    GDEXTENSION_CLASS(Object, Wrapped)

public:
    enum {
        NOTIFICATION_POSTINITIALIZE = 0,
        NOTIFICATION_PREDELETE = 1,
    };

    virtual ~Object() = default;

    // The engine's instance id of the object; 0 for a wrapper without an engine object.
    uint64_t get_instance_id() const;

    // Casts between wrappers of this library (an engine object seen through a plain Object
    // wrapper does not cast to a more derived engine class).
    template <typename T>
    static T *cast_to(Object *p_object) {
        return dynamic_cast<T *>(p_object);
    }
    template <typename T>
    static const T *cast_to(const Object *p_object) {
        return dynamic_cast<const T *>(p_object);
    }
};

}  // namespace godot
