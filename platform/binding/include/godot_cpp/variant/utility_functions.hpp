// UtilityFunctions: the engine's global utility functions (the subset used here: print).
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/variant/builtin_types.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <array>
#include <cstddef>

namespace godot {

class UtilityFunctions {
    // Prints the arguments, joined without separators, as one line of the engine's output. Does
    // nothing while no engine is connected. Private, as in godot-cpp: callers use print().
    static void print_internal(const Variant **p_args, GDExtensionInt p_arg_count);

public:
    template <typename... Args>
    static void print(const Variant &p_arg1, const Args &...p_args) {
        std::array<Variant, 1 + sizeof...(Args)> variant_args{{p_arg1, Variant(p_args)...}};
        std::array<const Variant *, 1 + sizeof...(Args)> call_args;
        for (size_t i = 0; i < variant_args.size(); i++) {
            call_args[i] = &variant_args[i];
        }
        print_internal(call_args.data(), static_cast<GDExtensionInt>(variant_args.size()));
    }
};

}  // namespace godot
