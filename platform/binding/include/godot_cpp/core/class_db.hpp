// ClassDB: registration of extension classes and binding of their methods.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/object.hpp>
#include <godot_cpp/classes/wrapped.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/core/memory.hpp>
#include <godot_cpp/core/method_bind.hpp>
#include <godot_cpp/core/print_string.hpp>
#include <godot_cpp/core/type_info.hpp>
#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace godot {

#define DEFVAL(m_defval) (m_defval)

struct MethodDefinition {
    StringName name;
    std::vector<StringName> args;
    MethodDefinition() {}
    MethodDefinition(StringName p_name) : name(p_name) {}
};

MethodDefinition D_METHOD(StringName p_name);
MethodDefinition D_METHOD(StringName p_name, StringName p_arg1);

template <typename... Args>
MethodDefinition D_METHOD(StringName p_name, StringName p_arg1, Args... args) {
    MethodDefinition md = D_METHOD(p_name, args...);
    md.args.insert(md.args.begin(), p_arg1);
    return md;
}

class ClassDB {
    friend class GDExtensionBinding;

public:
    struct ClassInfo {
        StringName name;
        StringName parent_name;
        GDExtensionInitializationLevel level = GDEXTENSION_INITIALIZATION_SCENE;
        std::unordered_map<StringName, MethodBind *> method_map;
        std::vector<StringName> method_order;
        // Cleared on unregistration so that a later registration binds the methods again.
        bool *initialized_flag = nullptr;
    };

private:
    static GDExtensionInitializationLevel current_level;

    static std::unordered_map<StringName, ClassInfo> classes;
    static std::vector<StringName> class_register_order;
    static std::unordered_map<StringName, const GDExtensionInstanceBindingCallbacks *>
        instance_binding_callbacks;
    // The engine singletons this library wraps (each the instance binding its get_singleton()
    // made); their bindings are freed when the CORE level goes down.
    static std::unordered_map<StringName, Object *> engine_singletons;
    static std::mutex engine_singletons_mutex;

    static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind,
                                     const MethodDefinition &p_method_name,
                                     const std::vector<Variant> &p_defaults);
    static void bind_method_godot(const StringName &p_class_name, MethodBind *p_method);
    // Records the class and registers it with the engine; false when it cannot be registered.
    static bool _register_class_info(const StringName &p_name, const StringName &p_parent,
                                     bool *p_initialized_flag,
                                     const GDExtensionInstanceBindingCallbacks *p_callbacks,
                                     const GDExtensionClassCreationInfo4 &p_info);

    template <typename T, bool is_abstract>
    static void _register_class(bool p_virtual = false, bool p_exposed = true,
                                bool p_runtime = false);

    template <typename T>
    static GDExtensionObjectPtr _create_instance_func(void *,
                                                      GDExtensionBool p_notify_postinitialize) {
        // Nothing leaves towards the engine: an instance that cannot be made is reported as none.
        try {
            Wrapped::_set_construct_info<T>();
            T *new_object = new ("", "") T;
            if (p_notify_postinitialize) {
                new_object->_postinitialize();
            }
            return new_object->_owner;
        } catch (...) {
            Wrapped::_clear_construct_info();
            internal::report_error("The instance could not be made.", __func__, __FILE__, __LINE__);
            return nullptr;
        }
    }

    template <typename T>
    static GDExtensionClassInstancePtr _recreate_instance_func(void *,
                                                               GDExtensionObjectPtr p_object) {
        try {
            Wrapped::_set_construct_info<T>();
            Wrapped::_set_recreate_owner(p_object);
            T *new_object = new ("", "") T;
            return static_cast<Wrapped *>(new_object);
        } catch (...) {
            Wrapped::_clear_construct_info();
            internal::report_error("The instance could not be made again.", __func__, __FILE__,
                                   __LINE__);
            return nullptr;
        }
    }

public:
    template <typename T>
    static void register_class(bool p_virtual = false) {
        ClassDB::_register_class<T, false>(p_virtual);
    }
    template <typename T>
    static void register_abstract_class() {
        ClassDB::_register_class<T, true>();
    }
    template <typename T>
    static void register_internal_class() {
        ClassDB::_register_class<T, false>(false, false);
    }
    template <typename T>
    static void register_runtime_class() {
        ClassDB::_register_class<T, false>(false, true, true);
    }

    template <typename N, typename M, typename... VarArgs>
    static MethodBind *bind_method(N p_method_name, M p_method, VarArgs... p_args) {
        std::vector<Variant> defaults{Variant(p_args)...};
        MethodBind *bind = create_method_bind(p_method);
        return bind_methodfi(METHOD_FLAGS_DEFAULT, bind, MethodDefinition(p_method_name), defaults);
    }

    static MethodBind *get_method(const StringName &p_class, const StringName &p_method);

    static GDExtensionClassCallVirtual get_virtual_func(void *p_userdata,
                                                        GDExtensionConstStringNamePtr p_name,
                                                        uint32_t p_hash);
    static const GDExtensionInstanceBindingCallbacks *get_instance_binding_callbacks(
        const StringName &p_class);

    static void initialize(GDExtensionInitializationLevel p_level);
    static void deinitialize(GDExtensionInitializationLevel p_level);

    // Called by an engine singleton's get_singleton() and by its wrapper's destructor.
    static void _register_engine_singleton(const StringName &p_class_name, Object *p_singleton);
    static void _unregister_engine_singleton(const StringName &p_class_name);
};

template <typename T, bool is_abstract>
void ClassDB::_register_class(bool p_virtual, bool p_exposed, bool p_runtime) {
    static_assert(TypesAreSame<typename T::self_type, T>::value,
                  "Class not declared properly, please use GDCLASS.");
    static_assert(
        !FunctionsAreSame<&T::self_type::_bind_methods, &T::parent_type::_bind_methods>::value,
        "Class must declare 'static void _bind_methods'.");
    static_assert(!std::is_abstract<T>::value || is_abstract,
                  "Class is abstract, please use GDREGISTER_ABSTRACT_CLASS.");

    GDExtensionClassCreationInfo4 class_info = {
        p_virtual,                    // GDExtensionBool is_virtual;
        is_abstract,                  // GDExtensionBool is_abstract;
        p_exposed,                    // GDExtensionBool is_exposed;
        p_runtime,                    // GDExtensionBool is_runtime;
        nullptr,                      // GDExtensionConstStringPtr icon_path;
        T::set_bind,                  // GDExtensionClassSet set_func;
        T::get_bind,                  // GDExtensionClassGet get_func;
        nullptr,                      // GDExtensionClassGetPropertyList get_property_list_func;
        T::free_property_list_bind,   // GDExtensionClassFreePropertyList2 free_property_list_func;
        T::property_can_revert_bind,  // GDExtensionClassPropertyCanRevert property_can_revert_func;
        T::property_get_revert_bind,  // GDExtensionClassPropertyGetRevert property_get_revert_func;
        T::validate_property_bind,    // GDExtensionClassValidateProperty validate_property_func;
        T::notification_bind,         // GDExtensionClassNotification2 notification_func;
        T::to_string_bind,            // GDExtensionClassToString to_string_func;
        nullptr,                      // GDExtensionClassReference reference_func;
        nullptr,                      // GDExtensionClassUnreference unreference_func;
        &ClassDB::_create_instance_func<T>,    // GDExtensionClassCreateInstance2
                                               // create_instance_func;
        T::free,                               // GDExtensionClassFreeInstance free_instance_func;
        &ClassDB::_recreate_instance_func<T>,  // GDExtensionClassRecreateInstance
                                               // recreate_instance_func;
        &ClassDB::get_virtual_func,            // GDExtensionClassGetVirtual2 get_virtual_func;
        nullptr,  // GDExtensionClassGetVirtualCallData2 get_virtual_call_data_func;
        nullptr,  // GDExtensionClassCallVirtualWithData call_virtual_with_data_func;
        const_cast<StringName *>(&T::get_class_static()),  // void *class_userdata;
    };

    if (_register_class_info(T::get_class_static(), T::get_parent_class_static(),
                             &T::_gde_initialized_flag(), &T::_gde_binding_callbacks, class_info)) {
        T::initialize_class();
    }
}

}  // namespace godot

#define GDREGISTER_CLASS(m_class) ::godot::ClassDB::register_class<m_class>();
#define GDREGISTER_VIRTUAL_CLASS(m_class) ::godot::ClassDB::register_class<m_class>(true);
#define GDREGISTER_ABSTRACT_CLASS(m_class) ::godot::ClassDB::register_abstract_class<m_class>();
#define GDREGISTER_INTERNAL_CLASS(m_class) ::godot::ClassDB::register_internal_class<m_class>();
#define GDREGISTER_RUNTIME_CLASS(m_class) ::godot::ClassDB::register_runtime_class<m_class>();
