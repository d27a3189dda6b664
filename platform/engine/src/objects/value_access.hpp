// The few engine-value operations the object side needs, on the storage an extension hands over
// (engine String, StringName and Variant of the host's own layout).
#pragma once

#include <gdextension_interface.h>
#include <orvane_engine/value.hpp>

#include <string>

namespace orvane {
namespace engine {
namespace objects {

// UTF-8 of a StringName / String; "" for nullptr.
std::string name_text(GDExtensionConstStringNamePtr p_name);
// True when the name's text is p_utf8; needs no memory (paths that must work when it is out).
bool name_is(GDExtensionConstStringNamePtr p_name, const std::string &p_utf8) noexcept;
std::string string_text(GDExtensionConstStringPtr p_string);
// Placement-constructs a String / StringName from UTF-8 in uninitialized storage.
void new_string(GDExtensionUninitializedStringPtr r_string, const std::string &p_utf8);
void new_string_name(GDExtensionUninitializedStringNamePtr r_name, const std::string &p_utf8);
// Assigns to a live String.
void assign_string(GDExtensionStringPtr r_string, const std::string &p_utf8);

// A Value holding a copy of the Variant at p_variant (NIL for nullptr).
Value to_value(GDExtensionConstVariantPtr p_variant);
// Placement-constructs a copy of p_value's Variant in uninitialized storage.
void new_variant(GDExtensionUninitializedVariantPtr r_variant, const Value &p_value);
// Assigns p_value to a live Variant.
void assign_variant(GDExtensionVariantPtr r_variant, const Value &p_value);

}  // namespace objects
}  // namespace engine
}  // namespace orvane
