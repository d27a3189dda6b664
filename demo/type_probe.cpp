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
    const godot::Variant line = godot::String("Type: %d") % values;
    const godot::Variant *arguments[] = {&line};
    godot::UtilityFunctions::print_internal(arguments, 1);
}

}  // namespace OrvaneVM
