// TypeProbe: prints the engine type code of any value it is handed.
#pragma once

#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/variant.hpp>

namespace OrvaneVM {

class TypeProbe : public godot::RefCounted {
    GDCLASS(TypeProbe, godot::RefCounted)

protected:
    static void _bind_methods();

public:
    // Prints "Type: " and the value's engine type code as one line of the engine's output.
    void print_type(const godot::Variant &variant) const;
};

}  // namespace OrvaneVM
