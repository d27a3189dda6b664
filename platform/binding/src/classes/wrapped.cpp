// Wrapped: making and binding the engine object of a wrapper.
#include <godot_cpp/classes/wrapped.hpp>

#include <godot_cpp/classes/object.hpp>

namespace godot {

Wrapped::Wrapped(const StringName &p_godot_class) {
    const StringName *extension_class = _constructing_extension_class_name;
    const GDExtensionInstanceBindingCallbacks *callbacks = _constructing_class_binding_callbacks;
    GodotObject *recreate_owner = _constructing_recreate_owner;
    _constructing_extension_class_name = nullptr;
    _constructing_class_binding_callbacks = nullptr;
    _constructing_recreate_owner = nullptr;

    if (callbacks == nullptr ||
        internal::gdextension_interface_classdb_construct_object2 == nullptr) {
        return;  // a plain C++ object: no engine object
    }
    if (recreate_owner != nullptr) {
        _owner = recreate_owner;
    } else {
        // The engine class's name is empty only when the engine could not make it.
        (void)internal::made_name(StringName(p_godot_class));
        _owner =
            internal::gdextension_interface_classdb_construct_object2(p_godot_class._native_ptr());
        if (_owner == nullptr) {
            return;  // the engine reported why; the object is discarded by its maker
        }
        _owner_made_here = true;
    }
    _binding_extension_class = extension_class;
    _binding_callbacks = callbacks;
}

Wrapped::Wrapped(GodotObject *p_godot_object) : _owner_bound(true), _owner(p_godot_object) {}

Wrapped::~Wrapped() {
    if (_owner != nullptr && !_owner_bound && _owner_made_here &&
        internal::gdextension_interface_object_destroy != nullptr) {
        internal::gdextension_interface_object_destroy(_owner);
    }
}

void Wrapped::_bind_owner() noexcept {
    if (_owner == nullptr || _owner_bound || _binding_callbacks == nullptr) {
        return;
    }
    if (_binding_extension_class != nullptr) {
        internal::gdextension_interface_object_set_instance(
            _owner, _binding_extension_class->_native_ptr(), static_cast<Wrapped *>(this));
    }
    internal::gdextension_interface_object_set_instance_binding(
        _owner, internal::token, static_cast<Wrapped *>(this), _binding_callbacks);
    _owner_bound = true;
}

void Wrapped::_postinitialize() {
    // Only extension classes get the notification on their C++ side here; the engine sends it to
    // its own classes itself.
    if (_is_extension_class()) {
        _notificationv(Object::NOTIFICATION_POSTINITIALIZE, false);
    }
}

}  // namespace godot
