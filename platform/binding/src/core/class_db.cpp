// ClassDB: the library's record of its classes and method binds, and their registration with the
// engine.
#include <godot_cpp/core/class_db.hpp>

#include <godot_cpp/variant/char_string.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace godot {

// Keeps the library's tables of extension classes, their method binds and binding callbacks, and
// passes each class and method on to the engine. A class enters through _register_class_info;
// bind_methodfi then finds its record by the bind's own class name, stores the method and
// describes it to the engine through bind_method_godot. deinitialize takes the classes of one
// level out again, guided by the level saved in each record and by the registration order.
// Wrappers of engine singletons sit in a separate table under a mutex and are released with the
// core level.
GDExtensionInitializationLevel ClassDB::current_level = GDEXTENSION_INITIALIZATION_CORE;
// The records own the MethodBind objects in their method_map through raw pointers, which
// deinitialize deletes.
std::unordered_map<StringName, ClassDB::ClassInfo> ClassDB::classes;
// Registration order, which deinitialize walks backwards; the unordered maps cannot supply it.
std::vector<StringName> ClassDB::class_register_order;
std::unordered_map<StringName, const GDExtensionInstanceBindingCallbacks *>
    ClassDB::instance_binding_callbacks;
std::unordered_map<StringName, Object *> ClassDB::engine_singletons;
// Guards engine_singletons only. It is not recursive, so it must not be held while a wrapper's
// destructor may run.
std::mutex ClassDB::engine_singletons_mutex;

namespace {

std::string to_utf8(const StringName &p_name) {
    return std::string(String(p_name).utf8().get_data());
}

void report_class_error(const std::string &p_message, const char *p_function, int32_t p_line) {
    internal::report_error(p_message.c_str(), p_function, __FILE__, p_line);
}

// The result borrows from p_info: its name, class_name and hint_string pointers lead into that
// object, which must neither move nor die while the result is in use.
GDExtensionPropertyInfo to_engine_info(PropertyInfo &p_info) {
    return GDExtensionPropertyInfo{
        static_cast<GDExtensionVariantType>(p_info.type),
        p_info.name._native_ptr(),
        p_info.class_name._native_ptr(),
        p_info.hint,
        p_info.hint_string._native_ptr(),
        p_info.usage,
    };
}

}  // namespace

MethodDefinition D_METHOD(StringName p_name) {
    return MethodDefinition(p_name);
}

MethodDefinition D_METHOD(StringName p_name, StringName p_arg1) {
    MethodDefinition method(p_name);
    method.args.push_back(p_arg1);
    return method;
}

// Returns true only once the engine holds the class. After false or an exception the tables hold
// what they held before the call, so a failed class leaves no trace for deinitialize to find.
bool ClassDB::_register_class_info(const StringName &p_name, const StringName &p_parent,
                                   bool *p_initialized_flag,
                                   const GDExtensionInstanceBindingCallbacks *p_callbacks,
                                   const GDExtensionClassCreationInfo4 &p_info) {
    if (internal::gdextension_interface_classdb_register_extension_class4 == nullptr) {
        report_class_error(
            "Class '" + to_utf8(p_name) + "' cannot be registered: the library is not initialized.",
            __func__, __LINE__);
        return false;
    }
    if (classes.count(p_name) != 0) {
        report_class_error("Class '" + to_utf8(p_name) + "' already registered.", __func__,
                           __LINE__);
        return false;
    }

    // The whole record is in place before the engine hears of the class, or none of it is.
    ClassInfo info;
    info.name = p_name;
    info.parent_name = p_parent;
    // Saved because deinitialize later picks the classes of its level by comparing this value.
    info.level = current_level;
    info.initialized_flag = p_initialized_flag;
    // Room is made while nothing is recorded yet, so a failed allocation here leaves nothing to
    // undo.
    class_register_order.reserve(class_register_order.size() + 1);
    const auto recorded = classes.emplace(p_name, std::move(info)).first;
    // This insertion can still throw with the class record already in place, so that record is
    // removed before the exception travels on. The order list has not been touched at this point.
    ORVANE_TRY {
        instance_binding_callbacks[p_name] = p_callbacks;
    }
    ORVANE_CATCH(...) {
        classes.erase(recorded);
        ORVANE_RETHROW;
    }
    class_register_order.push_back(p_name);  // reserved: cannot fail

    internal::gdextension_interface_classdb_register_extension_class4(
        internal::library, p_name._native_ptr(), p_parent._native_ptr(), &p_info);
    // The engine says whether it took the class by its tag. A lookup that ran out of memory says
    // null as well, so it is asked once more before the class counts as refused.
    const auto has_class = [&p_name] {
        return internal::gdextension_interface_classdb_get_class_tag(p_name._native_ptr()) !=
               nullptr;
    };
    if (!has_class() && !has_class()) {
        // The engine refused the class (and said why): nothing of it is kept, no method is bound.
        class_register_order.pop_back();
        instance_binding_callbacks.erase(p_name);
        classes.erase(recorded);
        return false;
    }
    return true;
}

// Owns p_bind from the first line: a refusal, or an exception before the release below, deletes
// it, so a caller must not use its pointer after a null result. On success the returned pointer
// still belongs to the class record.
MethodBind *ClassDB::bind_methodfi(uint32_t p_flags, MethodBind *p_bind,
                                   const MethodDefinition &p_method_name,
                                   const std::vector<Variant> &p_defaults) {
    std::unique_ptr<MethodBind> owned(p_bind);
    // Names of methods and arguments are never empty unless the engine could not make them.
    internal::made_name(StringName(p_method_name.name));
    for (const StringName &argument : p_method_name.args) {
        internal::made_name(StringName(argument));
    }
    // The bind itself names its class, which must have been registered before any of its methods.
    const StringName instance_type = p_bind->get_instance_class();
    auto type_it = classes.find(instance_type);
    if (type_it == classes.end()) {
        report_class_error("Class '" + to_utf8(instance_type) + "' doesn't exist.", __func__,
                           __LINE__);
        return nullptr;
    }
    ClassInfo &type = type_it->second;
    const auto method_text = [&] {
        return to_utf8(instance_type) + "::" + to_utf8(p_method_name.name);
    };

    // Without this test the emplace below would keep the old entry, and releasing the new bind
    // would leave it without an owner.
    if (type.method_map.count(p_method_name.name) != 0) {
        report_class_error("Binding duplicate method: " + method_text() + "().", __func__,
                           __LINE__);
        return nullptr;
    }
    const size_t argument_count = static_cast<size_t>(p_bind->get_argument_count());
    if (p_method_name.args.size() > argument_count) {
        report_class_error("Method '" + method_text() +
                               "()' definition has more arguments than the actual method.",
                           __func__, __LINE__);
        return nullptr;
    }
    if (p_defaults.size() > argument_count) {
        report_class_error(
            "Method '" + method_text() + "()' has more default values than arguments.", __func__,
            __LINE__);
        return nullptr;
    }

    p_bind->set_hint_flags(p_flags);
    // With three arguments of which only "a" is named, the list becomes "a", "", "": one name per
    // argument, whatever the definition gave.
    std::vector<StringName> names = p_method_name.args;
    names.resize(argument_count);  // unnamed trailing arguments get the empty name
    p_bind->set_name(p_method_name.name);
    p_bind->set_argument_names(names);
    p_bind->set_default_arguments(p_defaults);

    // Ownership moves only after both allocations: if the reserve or the emplace throws, owned
    // still deletes the bind and the record has no pointer to it.
    type.method_order.reserve(type.method_order.size() + 1);
    type.method_map.emplace(p_method_name.name, p_bind);
    owned.release();                                  // the class's record owns it now
    type.method_order.push_back(p_method_name.name);  // reserved: cannot fail

    bind_method_godot(type.name, p_bind);
    return p_bind;
}

// Describes one method to the engine. The infos, names and defaults are locals that need to last
// only for the registering call, but p_method goes along as the method's user data and must live
// until the class is unregistered.
void ClassDB::bind_method_godot(const StringName &p_class_name, MethodBind *p_method) {
    const int argument_count = p_method->get_argument_count();

    std::vector<PropertyInfo> infos;
    std::vector<GDExtensionClassMethodArgumentMetadata> metadata;
    infos.reserve(static_cast<size_t>(argument_count));
    for (int i = 0; i < argument_count; i++) {
        infos.push_back(p_method->get_argument_info(i));
        metadata.push_back(p_method->get_argument_metadata(i));
    }
    std::vector<GDExtensionPropertyInfo> arguments_info;
    // Starts only when infos is complete, because the engine structures point into its elements
    // and a later reallocation would leave them dangling.
    for (PropertyInfo &info : infos) {
        arguments_info.push_back(to_engine_info(info));
    }

    // Index -1 stands for the return value, here and in the metadata request below. The info is
    // passed even when has_return is false.
    PropertyInfo return_info = p_method->get_argument_info(-1);
    GDExtensionPropertyInfo return_value_info = to_engine_info(return_info);

    // A local copy whose elements the pointer list addresses, so it must not change size before
    // the call.
    std::vector<Variant> defaults = p_method->get_default_arguments();
    std::vector<GDExtensionVariantPtr> default_pointers;
    for (Variant &value : defaults) {
        default_pointers.push_back(value._native_ptr());
    }

    StringName name = p_method->get_name();
    // The initializers are positional and must follow the field order of
    // GDExtensionClassMethodInfo; swapping two of the same type would still compile.
    GDExtensionClassMethodInfo method_info = {
        name._native_ptr(),
        p_method,
        &MethodBind::bind_call,
        &MethodBind::bind_ptrcall,
        p_method->get_method_flags(),
        static_cast<GDExtensionBool>(p_method->has_return() ? 1 : 0),
        &return_value_info,
        p_method->get_argument_metadata(-1),
        static_cast<uint32_t>(argument_count),
        arguments_info.empty() ? nullptr : arguments_info.data(),
        metadata.empty() ? nullptr : metadata.data(),
        static_cast<uint32_t>(default_pointers.size()),
        default_pointers.empty() ? nullptr : default_pointers.data(),
    };
    internal::gdextension_interface_classdb_register_extension_class_method(
        internal::library, p_class_name._native_ptr(), &method_info);
}

// Null for an unknown class and for an unknown method alike. Only the class's own record is
// searched, not its parent's, and the pointer dies when the class's level is deinitialized.
MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_method) {
    auto type_it = classes.find(p_class);
    if (type_it == classes.end()) {
        return nullptr;
    }
    auto method_it = type_it->second.method_map.find(p_method);
    return method_it == type_it->second.method_map.end() ? nullptr : method_it->second;
}

GDExtensionClassCallVirtual ClassDB::get_virtual_func(void *, GDExtensionConstStringNamePtr,
                                                      uint32_t) noexcept {
    // No class of this layer has virtual methods that the engine could call.
    return nullptr;
}

const GDExtensionInstanceBindingCallbacks *ClassDB::get_instance_binding_callbacks(
    const StringName &p_class) {
    auto it = instance_binding_callbacks.find(p_class);
    return it == instance_binding_callbacks.end() ? nullptr : it->second;
}

// False means the wrapper could not be recorded, and ProjectSettings::get_singleton then frees the
// binding.
bool ClassDB::_register_engine_singleton(const StringName &p_class_name,
                                         Object *p_singleton) noexcept {
    std::lock_guard<std::mutex> lock(engine_singletons_mutex);
    auto it = engine_singletons.find(p_class_name);
    if (it != engine_singletons.end()) {
        if (it->second != p_singleton) {
            internal::report_error(
                "Another wrapper is already registered for this engine singleton.", __func__,
                __FILE__, __LINE__);
        }
        // The same wrapper can arrive twice, for example when two threads both find
        // get_singleton's cached pointer still null; it counts as recorded.
        return true;
    }
    // The insertion may allocate and throw, and an exception leaving this noexcept function would
    // end the process.
    ORVANE_TRY {
        engine_singletons.emplace(p_class_name, p_singleton);
    }
    ORVANE_CATCH(...) {
        internal::report_current_exception(__func__);
        return false;
    }
    return true;
}

// Takes the mutex itself and does nothing for a name that is not listed, so a wrapper's destructor
// may call it after deinitialize has already removed the entry.
void ClassDB::_unregister_engine_singleton(const StringName &p_class_name) noexcept {
    std::lock_guard<std::mutex> lock(engine_singletons_mutex);
    engine_singletons.erase(p_class_name);
}

void ClassDB::initialize(GDExtensionInitializationLevel) noexcept {}

void ClassDB::deinitialize(GDExtensionInitializationLevel p_level) noexcept {
    // Newest first, so that children go before their parents. A name without a record (none is
    // made so, but a half-made one would be) goes as well.
    for (;;) {
        // Searched afresh on each pass, since the erase at the end of the loop invalidates
        // iterators into the vector.
        const auto newest =
            std::find_if(class_register_order.rbegin(), class_register_order.rend(),
                         [p_level](const StringName &p_name) {
                             const auto it = classes.find(p_name);
                             return it == classes.end() || it->second.level == p_level;
                         });
        if (newest == class_register_order.rend()) {
            break;
        }
        // A reference into class_register_order, not a copy: the vector entry has to be erased
        // last, after both maps have been cleared by this name.
        const StringName &name = *newest;
        const auto info_it = classes.find(name);
        if (info_it != classes.end()) {
            ClassInfo &info = info_it->second;
            // The engine lets go of the class first, because until then it holds the MethodBind
            // pointers deleted just below.
            if (internal::gdextension_interface_classdb_unregister_extension_class != nullptr) {
                internal::gdextension_interface_classdb_unregister_extension_class(
                    internal::library, name._native_ptr());
            }
            for (auto &entry : info.method_map) {
                delete entry.second;
            }
            if (info.initialized_flag != nullptr) {
                *info.initialized_flag = false;
            }
            classes.erase(info_it);
        }
        instance_binding_callbacks.erase(name);
        // Turns the reverse iterator into a forward one to the same element. In A, B, C with
        // newest at C, newest.base() is the end, while std::next(newest).base() points to C.
        class_register_order.erase(std::next(newest).base());  // name is gone from here on
    }

    // Core is the last level to be taken down, so the singleton wrappers stay usable while the
    // higher levels close.
    if (p_level == GDEXTENSION_INITIALIZATION_CORE) {
        // Freeing a binding runs the wrapper's destructor, which unregisters it again (then a
        // no-op): each is taken out of the list before its binding is freed.
        for (;;) {
            Object *singleton = nullptr;
            {
                // The lock covers only the removal. Freeing the binding runs a destructor that
                // calls _unregister_engine_singleton, which would deadlock if this mutex were
                // still held.
                std::lock_guard<std::mutex> lock(engine_singletons_mutex);
                if (engine_singletons.empty()) {
                    break;
                }
                const auto first = engine_singletons.begin();
                singleton = first->second;
                engine_singletons.erase(first);
            }
            internal::gdextension_interface_object_free_instance_binding(singleton->_owner,
                                                                         internal::token);
        }
    }
}

}  // namespace godot
