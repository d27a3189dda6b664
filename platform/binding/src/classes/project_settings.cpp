// ProjectSettings: found through the engine's singleton list, wrapped through this library's
// instance binding, its methods called through the engine's method binds with engine values.
#include <godot_cpp/classes/project_settings.hpp>

#include "classes/class_methods.hpp"

#include <atomic>

namespace godot {

std::atomic<ProjectSettings *> ProjectSettings::singleton{nullptr};

namespace {

// The engine's method bind of one ProjectSettings method, by name and the engine's hash; null
// when the engine has no such method.
GDExtensionMethodBindPtr method_bind(const char *p_method, GDExtensionInt p_hash) {
    if (internal::gdextension_interface_classdb_get_method_bind == nullptr) {
        return nullptr;
    }
    // Thrown when the name cannot be made, so the caller's static is tried again next time.
    const StringName method = internal::made_name(StringName(p_method));
    return internal::gdextension_interface_classdb_get_method_bind(
        ProjectSettings::get_class_static()._native_ptr(), method._native_ptr(), p_hash);
}

// Whether p_bind can be called; a missing bind is reported once per method (p_reported).
bool check_method_bind(GDExtensionMethodBindPtr p_bind, std::atomic<bool> &p_reported,
                       const char *p_function, int32_t p_line) {
    if (p_bind != nullptr &&
        internal::gdextension_interface_object_method_bind_ptrcall != nullptr) {
        return true;
    }
    if (!p_reported.exchange(true)) {
        internal::report_error(
            "Method bind was not found. Likely the engine method changed to an incompatible "
            "version.",
            p_function, __FILE__, p_line);
    }
    return false;
}

}  // namespace

ProjectSettings *ProjectSettings::get_singleton() {
    ProjectSettings *found = singleton.load();
    if (found != nullptr) {
        return found;
    }
    GDExtensionObjectPtr singleton_obj =
        internal::gdextension_interface_global_get_singleton != nullptr
            ? internal::gdextension_interface_global_get_singleton(
                  ProjectSettings::get_class_static()._native_ptr())
            : nullptr;
    if (singleton_obj == nullptr) {
        internal::report_error("Parameter \"singleton_obj\" is null.", __func__, __FILE__,
                               __LINE__);
        return nullptr;
    }
    void *binding = internal::gdextension_interface_object_get_instance_binding(
        singleton_obj, internal::token, &ProjectSettings::_gde_binding_callbacks);
    // The binding is a wrapper of this class unless another wrapper class bound the object first.
    found = binding != nullptr ? dynamic_cast<ProjectSettings *>(static_cast<Wrapped *>(binding))
                               : nullptr;
    if (found == nullptr) {
        internal::report_error("Parameter \"singleton\" is null.", __func__, __FILE__, __LINE__);
        return nullptr;
    }
    if (!ClassDB::_register_engine_singleton(ProjectSettings::get_class_static(), found)) {
        // Not recorded, it would not be freed with the library: it goes now.
        internal::gdextension_interface_object_free_instance_binding(singleton_obj,
                                                                     internal::token);
        return nullptr;
    }
    singleton.store(found);
    return found;
}

ProjectSettings::~ProjectSettings() {
    if (singleton.load() == this) {
        ClassDB::_unregister_engine_singleton(ProjectSettings::get_class_static());
        singleton.store(nullptr);
    }
}

bool ProjectSettings::has_setting(const String &p_name) const {
    static const GDExtensionMethodBindPtr bind =
        method_bind("has_setting", ORVANE_CLASS_METHOD_HASH(ProjectSettings, has_setting));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return false;
    }
    const GDExtensionConstTypePtr arguments[] = {p_name._native_ptr()};
    int8_t result = 0;  // a bool slot is one byte
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments, &result);
    return result != 0;
}

void ProjectSettings::set_setting(const String &p_name, const Variant &p_value) {
    static const GDExtensionMethodBindPtr bind =
        method_bind("set_setting", ORVANE_CLASS_METHOD_HASH(ProjectSettings, set_setting));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return;
    }
    const GDExtensionConstTypePtr arguments[] = {p_name._native_ptr(), p_value._native_ptr()};
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments, nullptr);
}

Variant ProjectSettings::get_setting(const String &p_name, const Variant &p_default_value) const {
    static const GDExtensionMethodBindPtr bind =
        method_bind("get_setting", ORVANE_CLASS_METHOD_HASH(ProjectSettings, get_setting));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return Variant();
    }
    const GDExtensionConstTypePtr arguments[] = {p_name._native_ptr(),
                                                 p_default_value._native_ptr()};
    Variant result;  // a live NIL the engine assigns to
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments,
                                                               result._native_ptr());
    return result;
}

void ProjectSettings::set_initial_value(const String &p_name, const Variant &p_value) {
    static const GDExtensionMethodBindPtr bind = method_bind(
        "set_initial_value", ORVANE_CLASS_METHOD_HASH(ProjectSettings, set_initial_value));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return;
    }
    const GDExtensionConstTypePtr arguments[] = {p_name._native_ptr(), p_value._native_ptr()};
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments, nullptr);
}

void ProjectSettings::set_as_basic(const String &p_name, bool p_basic) {
    static const GDExtensionMethodBindPtr bind =
        method_bind("set_as_basic", ORVANE_CLASS_METHOD_HASH(ProjectSettings, set_as_basic));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return;
    }
    const int8_t basic = p_basic ? 1 : 0;  // a bool slot is one byte
    const GDExtensionConstTypePtr arguments[] = {p_name._native_ptr(), &basic};
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments, nullptr);
}

void ProjectSettings::add_property_info(const Dictionary &p_hint) {
    static const GDExtensionMethodBindPtr bind = method_bind(
        "add_property_info", ORVANE_CLASS_METHOD_HASH(ProjectSettings, add_property_info));
    static std::atomic<bool> reported{false};
    if (!check_method_bind(bind, reported, __func__, __LINE__)) {
        return;
    }
    const GDExtensionConstTypePtr arguments[] = {p_hint._native_ptr()};
    internal::gdextension_interface_object_method_bind_ptrcall(bind, _owner, arguments, nullptr);
}

}  // namespace godot
