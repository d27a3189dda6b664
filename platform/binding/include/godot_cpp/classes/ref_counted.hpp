// PLACEHOLDER (lead): replaced by the class machinery.
#pragma once
#include <godot_cpp/classes/object.hpp>

namespace godot {
class RefCounted : public Object {
public:
    RefCounted() = default;
};
}  // namespace godot
