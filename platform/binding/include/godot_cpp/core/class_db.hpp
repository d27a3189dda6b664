// ClassDB: registration of extension classes and binding of their methods.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/object.hpp>
#include <godot_cpp/classes/wrapped.hpp>
#include <godot_cpp/core/border.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/core/memory.hpp>
#include <godot_cpp/core/method_bind.hpp>
#include <godot_cpp/core/print_string.hpp>
#include <godot_cpp/core/type_info.hpp>
#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_plugin/exceptions.hpp>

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

    // Takes p_bind over: it is deleted when it cannot be bound (reported, nullptr returned) and
    // when the class is unregistered.
    static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind,
                                     const MethodDefinition &p_method_name,
                                     const std::vector<Variant> &p_defaults);
    static void bind_method_godot(const StringName &p_class_name, MethodBind *p_method);
    // Records the class and registers it with the engine; false when it cannot be registered.
    // Throws std::bad_alloc when it cannot be recorded, and then records nothing.
    static bool _register_class_info(const StringName &p_name, const StringName &p_parent,
                                     bool *p_initialized_flag,
                                     const GDExtensionInstanceBindingCallbacks *p_callbacks,
                                     const GDExtensionClassCreationInfo4 &p_info);

    template <typename T, bool is_abstract>
    static void _register_class(bool p_virtual = false, bool p_exposed = true,
                                bool p_runtime = false);

    // Destroys an object whose engine side could not be had (the engine reported why).
    template <typename T>
    static void _discard_instance(T *p_object) noexcept {
        p_object->~T();
        Memory::free_static(p_object);
    }

    // An instance that cannot be made is reported and is none; the engine object of a constructor
    // that threw is destroyed with it (it was never bound to the wrapper).
    template <typename T>
    static GDExtensionObjectPtr _create_instance_func(
        void *, GDExtensionBool p_notify_postinitialize) noexcept {
        T *new_object = nullptr;
        ORVANE_TRY {
            Wrapped::_set_construct_info<T>();
            new_object = new ("", "") T;
        }
        ORVANE_CATCH(...) {
            Wrapped::_clear_construct_info();
            internal::report_current_exception("create_instance");
            return nullptr;
        }
        if (new_object->_owner == nullptr) {
            _discard_instance(new_object);
            return nullptr;
        }
        new_object->_bind_owner();
        if (p_notify_postinitialize) {
            internal::call_guarded("create_instance", [&] { new_object->_postinitialize(); });
        }
        return new_object->_owner;
    }

    template <typename T>
    static GDExtensionClassInstancePtr _recreate_instance_func(
        void *, GDExtensionObjectPtr p_object) noexcept {
        T *new_object = nullptr;
        ORVANE_TRY {
            Wrapped::_set_construct_info<T>();
            Wrapped::_set_recreate_owner(p_object);
            new_object = new ("", "") T;
        }
        ORVANE_CATCH(...) {
            Wrapped::_clear_construct_info();
            internal::report_current_exception("recreate_instance");
            return nullptr;
        }
        if (new_object->_owner == nullptr) {
            _discard_instance(new_object);
            return nullptr;
        }
        new_object->_bind_owner();
        return static_cast<Wrapped *>(new_object);
    }

    // The class's routines as the engine calls them: whatever the class's code throws is reported
    // and the routine ends with its neutral result.
    template <typename T>
    static void _notification_func(GDExtensionClassInstancePtr p_instance, int32_t p_what,
                                   GDExtensionBool p_reversed) noexcept {
        internal::call_guarded("notification",
                               [&] { T::notification_bind(p_instance, p_what, p_reversed); });
    }
    template <typename T>
    static GDExtensionBool _set_func(GDExtensionClassInstancePtr p_instance,
                                     GDExtensionConstStringNamePtr p_name,
                                     GDExtensionConstVariantPtr p_value) noexcept {
        return internal::call_guarded("set", GDExtensionBool(false),
                                      [&] { return T::set_bind(p_instance, p_name, p_value); });
    }
    template <typename T>
    static GDExtensionBool _get_func(GDExtensionClassInstancePtr p_instance,
                                     GDExtensionConstStringNamePtr p_name,
                                     GDExtensionVariantPtr r_ret) noexcept {
        return internal::call_guarded("get", GDExtensionBool(false),
                                      [&] { return T::get_bind(p_instance, p_name, r_ret); });
    }
    template <typename T>
    static GDExtensionBool _property_can_revert_func(
        GDExtensionClassInstancePtr p_instance, GDExtensionConstStringNamePtr p_name) noexcept {
        return internal::call_guarded("property_can_revert", GDExtensionBool(false), [&] {
            return T::property_can_revert_bind(p_instance, p_name);
        });
    }
    template <typename T>
    static GDExtensionBool _property_get_revert_func(GDExtensionClassInstancePtr p_instance,
                                                     GDExtensionConstStringNamePtr p_name,
                                                     GDExtensionVariantPtr r_ret) noexcept {
        return internal::call_guarded("property_get_revert", GDExtensionBool(false), [&] {
            return T::property_get_revert_bind(p_instance, p_name, r_ret);
        });
    }
    template <typename T>
    static GDExtensionBool _validate_property_func(GDExtensionClassInstancePtr p_instance,
                                                   GDExtensionPropertyInfo *p_property) noexcept {
        return internal::call_guarded("validate_property", GDExtensionBool(false), [&] {
            return T::validate_property_bind(p_instance, p_property);
        });
    }
    template <typename T>
    static void _free_property_list_func(GDExtensionClassInstancePtr p_instance,
                                         const GDExtensionPropertyInfo *p_list,
                                         uint32_t p_count) noexcept {
        internal::call_guarded("free_property_list",
                               [&] { T::free_property_list_bind(p_instance, p_list, p_count); });
    }
    // A text that cannot be made is reported and is no text (the engine then has the empty one).
    template <typename T>
    static void _to_string_func(GDExtensionClassInstancePtr p_instance, GDExtensionBool *r_is_valid,
                                GDExtensionStringPtr r_out) noexcept {
        const bool done = internal::call_guarded("to_string", false, [&] {
            T::to_string_bind(p_instance, r_is_valid, r_out);
            return true;
        });
        if (!done && r_is_valid != nullptr) {
            *r_is_valid = false;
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
        // The bind is made last, so that nothing can fail between its making and bind_methodfi,
        // which owns it from then on.
        const std::vector<Variant> defaults{Variant(p_args)...};
        const MethodDefinition definition(p_method_name);
        return bind_methodfi(METHOD_FLAGS_DEFAULT, create_method_bind(p_method), definition,
                             defaults);
    }

    static MethodBind *get_method(const StringName &p_class, const StringName &p_method);

    static GDExtensionClassCallVirtual get_virtual_func(void *p_userdata,
                                                        GDExtensionConstStringNamePtr p_name,
                                                        uint32_t p_hash) noexcept;
    static const GDExtensionInstanceBindingCallbacks *get_instance_binding_callbacks(
        const StringName &p_class);

    static void initialize(GDExtensionInitializationLevel p_level) noexcept;
    // Unregisters the level's classes, newest first (and at the CORE level frees the engine
    // singletons' wrappers). Allocates nothing, so a level that failed part-way can always go.
    static void deinitialize(GDExtensionInitializationLevel p_level) noexcept;

    // Called by an engine singleton's get_singleton() and by its wrapper's destructor. false when
    // the singleton cannot be recorded (no memory; reported), and then its wrapper must go.
    static bool _register_engine_singleton(const StringName &p_class_name,
                                           Object *p_singleton) noexcept;
    static void _unregister_engine_singleton(const StringName &p_class_name) noexcept;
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

    // Only a class with a _to_string of its own (or of an extension class it inherits) gives the
    // engine a routine for its text: the engine takes what the routine answers, whether or not it
    // calls it valid, so a class without one is left the engine's own "<Class#ID>".
    const GDExtensionClassToString to_string_func =
        T::_get_to_string() != Wrapped::_get_to_string() ? &ClassDB::_to_string_func<T> : nullptr;

    GDExtensionClassCreationInfo4 class_info = {
        p_virtual,               // GDExtensionBool is_virtual;
        is_abstract,             // GDExtensionBool is_abstract;
        p_exposed,               // GDExtensionBool is_exposed;
        p_runtime,               // GDExtensionBool is_runtime;
        nullptr,                 // GDExtensionConstStringPtr icon_path;
        &ClassDB::_set_func<T>,  // GDExtensionClassSet set_func;
        &ClassDB::_get_func<T>,  // GDExtensionClassGet get_func;
        nullptr,                 // GDExtensionClassGetPropertyList get_property_list_func;
        &ClassDB::_free_property_list_func<T>,   // GDExtensionClassFreePropertyList2
                                                 // free_property_list_func;
        &ClassDB::_property_can_revert_func<T>,  // GDExtensionClassPropertyCanRevert
                                                 // property_can_revert_func;
        &ClassDB::_property_get_revert_func<T>,  // GDExtensionClassPropertyGetRevert
                                                 // property_get_revert_func;
        &ClassDB::_validate_property_func<T>,    // GDExtensionClassValidateProperty
                                                 // validate_property_func;
        &ClassDB::_notification_func<T>,         // GDExtensionClassNotification2 notification_func;
        to_string_func,                          // GDExtensionClassToString to_string_func;
        nullptr,                                 // GDExtensionClassReference reference_func;
        nullptr,                                 // GDExtensionClassUnreference unreference_func;
        &ClassDB::_create_instance_func<T>,      // GDExtensionClassCreateInstance2
                                                 // create_instance_func;
        T::free,                                 // GDExtensionClassFreeInstance free_instance_func;
        &ClassDB::_recreate_instance_func<T>,    // GDExtensionClassRecreateInstance
                                                 // recreate_instance_func;
        &ClassDB::get_virtual_func,              // GDExtensionClassGetVirtual2 get_virtual_func;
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
