// Object values in a Variant: the Variant holds the engine object; the wrapper is found again
// through the instance binding of this library.
#include <godot_cpp/classes/object.hpp>

#include <godot_cpp/variant/variant.hpp>

#include "variant/builtin_bindings.hpp"

namespace godot {

uint64_t Object::get_instance_id() const {
    if (_owner == nullptr || internal::gdextension_interface_object_get_instance_id == nullptr) {
        return 0;
    }
    return internal::gdextension_interface_object_get_instance_id(_owner);
}

// A wrapper without an engine object (a plain C++ object) has nothing the engine could hold: it
// becomes an OBJECT value holding null.
Variant::Variant(const Object *p_object) {
    GDExtensionObjectPtr owner = p_object != nullptr ? p_object->_owner : nullptr;
    const GDExtensionVariantFromTypeConstructorFunc from =
        internal::builtins.from_type[GDEXTENSION_VARIANT_TYPE_OBJECT];
    if (from == nullptr) {
        internal::report_missing("Variant from an object");
        return;
    }
    from(_native_ptr(), &owner);
}

Variant::operator Object *() const {
    const GDExtensionTypeFromVariantConstructorFunc to =
        internal::builtins.to_type[GDEXTENSION_VARIANT_TYPE_OBJECT];
    if (get_type() != OBJECT || to == nullptr ||
        internal::gdextension_interface_object_get_instance_binding == nullptr) {
        return nullptr;
    }
    GDExtensionObjectPtr owner = nullptr;
    to(&owner, _native_ptr());
    if (owner == nullptr) {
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
