// print_line: one line to the engine's output.
#pragma once

#include <godot_cpp/variant/utility_functions.hpp>

namespace godot {

template <typename... Args>
void print_line(const Variant &p_variant, Args... p_args) {
    UtilityFunctions::print(p_variant, p_args...);
}

}  // namespace godot
