// PropertyInfo: how a value (a property, an argument, a result) is described to the engine.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <cstdint>

namespace godot {

// Carries one value's type, name, class, hint and usage flags as plain data. A default-constructed
// one is NIL with empty names, no hint and default usage, while the two constructors fill the
// fields from arguments. The GDExtensionVariantType overload only casts the tag and delegates, so
// both share one rule for class_name.
struct PropertyInfo {
    Variant::Type type = Variant::NIL;
    StringName name;
    StringName class_name;
    uint32_t hint = PROPERTY_HINT_NONE;
    String hint_string;
    uint32_t usage = static_cast<uint32_t>(PROPERTY_USAGE_DEFAULT);

    PropertyInfo() = default;

    PropertyInfo(Variant::Type p_type, const StringName &p_name,
                 PropertyHint p_hint = PROPERTY_HINT_NONE, const String &p_hint_string = String(),
                 uint32_t p_usage = static_cast<uint32_t>(PROPERTY_USAGE_DEFAULT),
                 const StringName &p_class_name = StringName())
        : type(p_type),
          name(p_name),
          hint(static_cast<uint32_t>(p_hint)),
          hint_string(p_hint_string),
          usage(p_usage) {
        // With this hint the hint string names the class, so it overrides p_class_name: hint
        // string "Texture2D" gives class_name "Texture2D" whatever was passed last. Other hints
        // keep p_class_name.
        if (p_hint == PROPERTY_HINT_RESOURCE_TYPE) {
            class_name = StringName(hint_string);
        } else {
            class_name = p_class_name;
        }
    }

    PropertyInfo(GDExtensionVariantType p_type, const StringName &p_name,
                 PropertyHint p_hint = PROPERTY_HINT_NONE, const String &p_hint_string = String(),
                 uint32_t p_usage = static_cast<uint32_t>(PROPERTY_USAGE_DEFAULT),
                 const StringName &p_class_name = StringName())
        : PropertyInfo(static_cast<Variant::Type>(p_type), p_name, p_hint, p_hint_string, p_usage,
                       p_class_name) {}
};

}  // namespace godot
