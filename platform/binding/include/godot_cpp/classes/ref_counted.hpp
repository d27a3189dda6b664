// RefCounted: the engine's reference-counted object class; the engine frees an instance when its
// last reference goes.
#pragma once

#include <godot_cpp/classes/object.hpp>

namespace godot {

class RefCounted : public Object {
    GDEXTENSION_CLASS(RefCounted, Object)

public:
    virtual ~RefCounted() = default;
};

}  // namespace godot
