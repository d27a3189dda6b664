// PLACEHOLDER (lead): replaced by the class machinery.
#pragma once
#include <godot_cpp/classes/wrapped.hpp>

namespace godot {
class Object : public Wrapped {
public:
    Object() = default;
};
}  // namespace godot
