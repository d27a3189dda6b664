// How engine values reach engine objects: a Variant holding an OBJECT keeps a RefCounted object
// referenced, as in the engine, and reads its instance id and class for comparison and text.
// Every function accepts nullptr and pointers that are not (or no longer) engine objects.
#pragma once

#include <gdextension_interface.h>

#include <cstdint>
#include <string>

namespace orvane {
namespace engine {
namespace objects {

// A Variant starts holding p_object: takes a reference when it is RefCounted.
void variant_hold(GDExtensionObjectPtr p_object) noexcept;
// A Variant lets go of p_object: drops the reference taken by variant_hold; the object is freed
// when that was its last reference.
void variant_release(GDExtensionObjectPtr p_object) noexcept;
// The object's instance id; 0 for nullptr or a pointer that is not a live engine object.
uint64_t instance_id(GDExtensionObjectPtr p_object) noexcept;
// The live object with that id, nullptr when there is none (any more).
GDExtensionObjectPtr from_instance_id(uint64_t p_id) noexcept;
// The class the object reports ("RefCounted", an extension class, ...); "" for nullptr or a
// pointer that is not a live engine object.
std::string class_name(GDExtensionObjectPtr p_object);
// The object's text from its extension, as the engine's Object::to_string takes it: when the
// extension class of the live object p_object registered a to_string_func, it writes into the
// live String r_text (which the engine keeps whether or not the extension calls it valid) and
// true is returned; false otherwise, leaving r_text alone.
bool extension_text(GDExtensionObjectPtr p_object, GDExtensionStringPtr r_text) noexcept;

}  // namespace objects
}  // namespace engine
}  // namespace orvane
