// Object values in a Variant: the Variant holds the engine object; the wrapper is found again
// through the instance binding of this library.
#include <godot_cpp/classes/object.hpp>

#include <godot_cpp/variant/variant.hpp>

namespace godot {

// A wrapper without an engine object (a plain C++ object) has nothing the engine could hold: it
// becomes an OBJECT value holding null.
Variant::Variant(const Object *p_object)
    : Variant(from_engine_object(p_object != nullptr ? p_object->_owner : nullptr)) {}

Variant::operator Object *() const {
    void *owner = get_engine_object();
    if (owner == nullptr ||
        internal::gdextension_interface_object_get_instance_binding == nullptr) {
        return nullptr;
    }
    void *binding = internal::gdextension_interface_object_get_instance_binding(
        owner, internal::token, &Object::_gde_binding_callbacks);
    if (binding == nullptr) {
        return nullptr;
    }
    return dynamic_cast<Object *>(static_cast<Wrapped *>(binding));
}

}  // namespace godot
