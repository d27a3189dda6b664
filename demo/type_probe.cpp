#include "type_probe.hpp"

#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/utility_functions.hpp>

#include <cstdint>

namespace OrvaneVM {

void TypeProbe::_bind_methods() {
    godot::ClassDB::bind_method(godot::D_METHOD("print_type", "variant"), &TypeProbe::print_type);
}

void TypeProbe::print_type(const godot::Variant &variant) const {
    godot::Array values;
    values.resize(1);
    values[0] = godot::Variant(static_cast<int64_t>(variant.get_type()));
    // print() hands its one argument to the engine's print utility (print_internal, count 1).
    godot::UtilityFunctions::print(godot::String("Type: %d") % values);
}

}  // namespace OrvaneVM
