// The interface functions the stand-in hands out through get_proc_address.
#include "engine_internal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace orvane {
namespace engine {
namespace {

using internal::current_engine;
using internal::find_extension;
using internal::find_object;
using internal::to_std_name;

// Reports misuse of the interface on the engine in charge (or stderr when there is none).
void report(Engine::Impl *p_engine, const std::string &p_description) {
    // A null p_engine means the caller has no object or library to take an engine from, so the
    // line goes to the engine in charge. Callers that do know the engine pass it, which keeps the
    // error with that engine even while another one is in charge.
    if (p_engine == nullptr) {
        p_engine = current_engine();
    }
    if (p_engine != nullptr) {
        p_engine->error(p_description);
    } else {
        // Engine::Impl::error puts the same "ERROR: " prefix in front, so a line reads the same
        // whether it lands in a capture or on stderr.
        std::fprintf(stderr, "ERROR: %s\n", p_description.c_str());
    }
}

// --- general ---

void get_godot_version(GDExtensionGodotVersion *r_godot_version) {
    if (r_godot_version == nullptr) {
        report(nullptr, "get_godot_version: r_godot_version is null.");
        return;
    }
    // Static because the caller receives a bare pointer to its characters, which has to stay valid
    // after this function returns.
    static const std::string kFallback = "Godot Engine v4.4.1.stable.orvane_engine";
    Engine::Impl *engine = current_engine();
    const Version version = engine != nullptr ? engine->options.version : Version();
    r_godot_version->major = version.major;
    r_godot_version->minor = version.minor;
    r_godot_version->patch = version.patch;
    // The string is borrowed, not copied: it points into the engine's own version_string, so the
    // caller must not free it and must not use it once that engine is gone.
    r_godot_version->string =
        engine != nullptr ? engine->version_string.c_str() : kFallback.c_str();
}

// These three functions are thin wrappers over one C heap, so a block from mem_alloc may be passed
// to mem_realloc or mem_free, but not to delete. A failed allocation is returned as nullptr and is
// not reported.
void *mem_alloc(size_t p_bytes) {
    return std::malloc(p_bytes);
}
// Follows realloc: a null p_ptr allocates a new block, and when growing fails the result is
// nullptr while the old block stays valid and still belongs to the caller.
void *mem_realloc(void *p_ptr, size_t p_bytes) {
    return std::realloc(p_ptr, p_bytes);
}
// A null pointer is accepted and does nothing, as free defines it.
void mem_free(void *p_ptr) {
    std::free(p_ptr);
}

// Only the description reaches the error capture; function, file, line and the editor flag are
// dropped. A null description becomes an empty one, which still records a line holding just the
// "ERROR: " prefix.
void print_error(const char *p_description, const char *p_function, const char *p_file,
                 int32_t p_line, GDExtensionBool p_editor_notify) {
    (void)p_function;
    (void)p_file;
    (void)p_line;
    (void)p_editor_notify;
    report(nullptr, p_description == nullptr ? std::string() : std::string(p_description));
}

// Has the calling shape of a ptr utility function, but reads each argument as a pointer to a
// Variant. The texts are joined without a separator, so the arguments "a" and 1 give the line
// "a1".
void print_utility(GDExtensionTypePtr r_return, const GDExtensionConstTypePtr *p_args,
                   int p_argument_count) {
    (void)r_return;  // print returns nothing
    std::string line;
    // The test on p_args is part of the loop condition, so a null array with a positive count
    // prints an empty line instead of being read. A single null argument is skipped and adds
    // nothing.
    for (int i = 0; i < p_argument_count && p_args != nullptr; ++i) {
        if (p_args[i] != nullptr) {
            line += internal::to_std(static_cast<const godot::Variant *>(p_args[i])->stringify());
        }
    }
    Engine::Impl *engine = current_engine();
    if (engine != nullptr) {
        engine->record(OutputKind::Print, line);
    } else {
        std::printf("%s\n", line.c_str());
    }
}

// The lookup goes by name alone, whatever hash the extension was built with. "print" is the one
// utility offered; other names, and a null name (read as ""), give nullptr, which the caller has
// to check before calling.
GDExtensionPtrUtilityFunction variant_get_ptr_utility_function(
    GDExtensionConstStringNamePtr p_function, GDExtensionInt p_hash) {
    (void)p_hash;  // one version of each utility here
    if (to_std_name(p_function) == "print") {
        return &print_utility;
    }
    return nullptr;
}

// Takes a counted buffer, so p_data needs no terminating zero and the document may hold zero
// bytes. The bytes are copied, and the caller may release the buffer after the call.
void editor_help_load_xml_from_utf8_chars_and_len(const char *p_data, GDExtensionInt p_size) {
    Engine::Impl *engine = current_engine();
    // A null buffer is valid only with size 0, which counts as an empty document. Null with size 5
    // is refused, and so is a negative size, which would turn into a huge length in the cast to
    // size_t below.
    if (p_size < 0 || (p_data == nullptr && p_size > 0)) {
        report(engine, "editor_help_load_xml_from_utf8_chars_and_len: invalid buffer.");
        return;
    }
    const std::string document =
        p_size == 0 ? std::string() : std::string(p_data, static_cast<size_t>(p_size));
    // Without an engine the document is dropped silently; unlike a print, it has no stream to fall
    // back on.
    if (engine != nullptr) {
        engine->record(OutputKind::EditorHelp, document);
    }
}

// --- objects ---

GDExtensionObjectPtr classdb_construct_object2(GDExtensionConstStringNamePtr p_classname) {
    Engine::Impl *engine = current_engine();
    const std::string name = to_std_name(p_classname);
    if (engine == nullptr) {
        report(nullptr, "classdb_construct_object2: no engine.");
        return nullptr;
    }
    // The two native classes are built by the engine itself. They are handled before the class
    // lookup because the owner test below turns away entries that belong to the engine.
    if (name == "Object" || name == "RefCounted") {
        return engine->new_object(name);
    }
    ClassEntry *entry = engine->find_entry(name);
    // An entry with a null owner is one of the engine's own classes. Object and RefCounted have
    // already returned, so another native class is reported as if it did not exist.
    if (entry == nullptr || entry->owner == nullptr) {
        report(engine, "classdb_construct_object2: class '" + name + "' does not exist.");
        return nullptr;
    }
    // Registration accepts a missing create_instance_func for a class marked abstract or virtual,
    // so the pointer has to be tested here again before the call. An abstract class is refused
    // even when it does supply the function.
    if (entry->info.creation_info.create_instance_func == nullptr || entry->info.is_abstract) {
        report(engine, "classdb_construct_object2: class '" + name + "' cannot be instantiated.");
        return nullptr;
    }
    // The extension builds the whole object and returns it; nothing is attached to it here. The
    // false argument tells it not to send the post-initialize notification, which is left to
    // whoever asked for the object.
    return entry->info.creation_info.create_instance_func(entry->info.creation_info.class_userdata,
                                                          false);
}

void object_set_instance(GDExtensionObjectPtr p_o, GDExtensionConstStringNamePtr p_classname,
                         GDExtensionClassInstancePtr p_instance) {
    // The pointer is looked up among the known objects before it is dereferenced, so a stale or
    // foreign pointer ends in an error line. The other object functions start the same way.
    EngineObject *object = find_object(p_o);
    if (object == nullptr) {
        report(nullptr, "object_set_instance: not an engine object.");
        return;
    }
    Engine::Impl *engine = object->engine;
    const std::string name = to_std_name(p_classname);
    ClassEntry *entry = engine->find_entry(name);
    if (entry == nullptr || entry->owner == nullptr) {
        report(engine, "object_set_instance: '" + name + "' is not an extension class.");
        return;
    }
    // Attaching the same instance again is allowed and simply refreshes the fields below, for
    // example after a change of class name. A different instance is refused, because the object
    // has room for one and the first would lose its only record here.
    if (object->has_instance && object->instance != p_instance) {
        report(engine, "object_set_instance: the object already has an instance of '" +
                           object->class_name + "'.");
        return;
    }
    object->class_name = name;
    object->has_instance = true;
    object->instance = p_instance;
    // The userdata and callbacks are copied out of the class entry, so freeing the instance later
    // does not depend on that entry still being registered.
    object->class_userdata = entry->info.creation_info.class_userdata;
    object->free_instance = entry->info.creation_info.free_instance_func;
    object->reference = entry->info.creation_info.reference_func;
    object->unreference = entry->info.creation_info.unreference_func;
    // Ties the object to the library whose code frees the instance, so that release_objects_of can
    // find it when that library is unloaded.
    object->instance_owner = entry->owner;
}

void object_set_instance_binding(GDExtensionObjectPtr p_o, void *p_token, void *p_binding,
                                 const GDExtensionInstanceBindingCallbacks *p_callbacks) {
    EngineObject *object = find_object(p_o);
    if (object == nullptr) {
        report(nullptr, "object_set_instance_binding: not an engine object.");
        return;
    }
    EngineObject::Binding binding;
    binding.token = p_token;
    binding.binding = p_binding;
    // Without callbacks the struct keeps its value-initialised state, in which the function
    // pointers are null.
    if (p_callbacks != nullptr) {
        binding.callbacks = *p_callbacks;
    }
    // An object holds at most one binding per token. A second call with a known token overwrites
    // that entry in place, and a new token adds one, so several libraries can each keep a binding
    // on the same object.
    for (auto &existing : object->bindings) {
        if (existing.token == p_token) {
            existing = binding;
            return;
        }
    }
    object->bindings.push_back(binding);
}

void *object_get_instance_binding(GDExtensionObjectPtr p_o, void *p_token,
                                  const GDExtensionInstanceBindingCallbacks *p_callbacks) {
    EngineObject *object = find_object(p_o);
    if (object == nullptr) {
        report(nullptr, "object_get_instance_binding: not an engine object.");
        return nullptr;
    }
    // An existing binding is returned as it is, even when its pointer is null, and p_callbacks is
    // ignored in that case.
    for (const auto &existing : object->bindings) {
        if (existing.token == p_token) {
            return existing.binding;
        }
    }
    // Without a create_callback the call is a plain query that answers nullptr when nothing is
    // bound. A destroyed object gets no new binding either: its bindings have already been
    // released, and that happens only once.
    if (p_callbacks == nullptr || p_callbacks->create_callback == nullptr || object->destroyed) {
        return nullptr;
    }
    // This runs extension code that may call back into these functions and grow object->bindings,
    // so no iterator or reference into the vector is held across the call.
    void *created = p_callbacks->create_callback(p_token, p_o);
    // The callback may have stored a binding itself (through object_set_instance_binding).
    for (const auto &existing : object->bindings) {
        // A binding that the callback stored itself wins over its return value; adding another one
        // here would leave two entries for one token.
        if (existing.token == p_token) {
            return existing.binding;
        }
    }
    // The callbacks are stored along with the pointer, since the release of the binding happens
    // later, when p_callbacks may no longer exist. A null result is stored too, so create_callback
    // is not asked again for this token.
    EngineObject::Binding binding;
    binding.token = p_token;
    binding.binding = created;
    binding.callbacks = *p_callbacks;
    object->bindings.push_back(binding);
    return created;
}

void object_destroy(GDExtensionObjectPtr p_o) {
    EngineObject *object = find_object(p_o);
    if (object == nullptr) {
        report(nullptr, "object_destroy: not an engine object.");
        return;
    }
    // Destruction goes through the engine that made the object, which need not be the one in
    // charge. The struct itself can outlive this call while handles still refer to it.
    object->engine->destroy(object);
}

// --- class database ---

std::string copy_property(const GDExtensionPropertyInfo &p_info, PropertyInfo *r_property) {
    // Names and hint text are copied into strings of our own, so the caller's structures need to
    // live only for the duration of the call.
    r_property->type = p_info.type;
    r_property->name = to_std_name(p_info.name);
    r_property->class_name = to_std_name(p_info.class_name);
    r_property->hint = p_info.hint;
    r_property->hint_string = internal::to_std_string(p_info.hint_string);
    r_property->usage = p_info.usage;
    // The cast to unsigned lets one comparison reject both ends of the range: a type code of -1
    // becomes 4294967295, which lies far above the limit. The message itself shows the signed
    // value.
    if (static_cast<uint32_t>(p_info.type) >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        return "type code " + std::to_string(static_cast<int64_t>(p_info.type)) + " is not a type";
    }
    // An empty string means success; otherwise the result is a phrase that the caller puts into
    // its own error line. By then r_property has been filled in either way, so a caller that gets
    // a problem must discard it.
    return std::string();
}

// Checks everything first and changes the engine last, so a refused class leaves no trace. The
// engine comes from the library token, not from the one in charge.
void classdb_register_extension_class4(GDExtensionClassLibraryPtr p_library,
                                       GDExtensionConstStringNamePtr p_class_name,
                                       GDExtensionConstStringNamePtr p_parent_class_name,
                                       const GDExtensionClassCreationInfo4 *p_extension_funcs) {
    Extension::Impl *owner = find_extension(p_library);
    if (owner == nullptr) {
        report(nullptr, "classdb_register_extension_class4: unknown library token.");
        return;
    }
    Engine::Impl *engine = owner->engine;
    const std::string name = to_std_name(p_class_name);
    const std::string parent = to_std_name(p_parent_class_name);
    const std::string what = "Cannot register extension class '" + name + "': ";
    if (name.empty()) {
        report(engine, "Cannot register an extension class without a name.");
        return;
    }
    if (p_extension_funcs == nullptr) {
        report(engine, what + "no creation info.");
        return;
    }
    // Class names form one space shared by the engine's own classes and those of all its
    // libraries, so two libraries cannot both register the same name.
    if (engine->classes.count(name) != 0) {
        report(engine, what + "a class of that name exists already.");
        return;
    }
    // The parent has to be known already, so a library must register base classes before derived
    // ones. Unregistering keeps the same rule in the opposite direction.
    if (engine->classes.count(parent) == 0) {
        report(engine, what + "its parent class '" + parent + "' does not exist.");
        return;
    }
    // free_instance_func is required in each case. create_instance_func may be missing only for a
    // class marked abstract or virtual, and classdb_construct_object2 relies on its own check for
    // those.
    if (p_extension_funcs->free_instance_func == nullptr ||
        (p_extension_funcs->create_instance_func == nullptr && !p_extension_funcs->is_abstract &&
         !p_extension_funcs->is_virtual)) {
        report(engine, what + "create_instance_func and free_instance_func are mandatory.");
        return;
    }
    ClassEntry entry;
    entry.owner = owner;
    entry.info.name = name;
    entry.info.parent = parent;
    entry.info.is_extension = true;
    entry.info.is_virtual = p_extension_funcs->is_virtual != 0;
    entry.info.is_abstract = p_extension_funcs->is_abstract != 0;
    entry.info.is_exposed = p_extension_funcs->is_exposed != 0;
    entry.info.is_runtime = p_extension_funcs->is_runtime != 0;
    entry.info.icon_path = internal::to_std_string(p_extension_funcs->icon_path);
    // The struct is copied, so the caller may discard it after the call. The pointers inside, such
    // as class_userdata and the callbacks, are still the library's and must stay valid as long as
    // the class is registered.
    entry.info.creation_info = *p_extension_funcs;
    entry.info.creation_info.icon_path = nullptr;  // not kept; see icon_path
    engine->classes.emplace(name, std::move(entry));
    // The map sorts classes by name, so the order of registration is kept separately here.
    engine->extension_class_order.push_back(name);
}

// Builds the method in a local MethodInfo and adds it to the class in the last statement. An early
// return at any check therefore leaves the class unchanged.
void classdb_register_extension_class_method(GDExtensionClassLibraryPtr p_library,
                                             GDExtensionConstStringNamePtr p_class_name,
                                             const GDExtensionClassMethodInfo *p_method_info) {
    Extension::Impl *owner = find_extension(p_library);
    if (owner == nullptr) {
        report(nullptr, "classdb_register_extension_class_method: unknown library token.");
        return;
    }
    Engine::Impl *engine = owner->engine;
    const std::string class_name = to_std_name(p_class_name);
    ClassEntry *entry = engine->find_entry(class_name);
    // Comparing with the caller's own library turns away the engine's classes, whose owner is
    // null, as well as classes of other libraries.
    if (entry == nullptr || entry->owner != owner) {
        report(engine, "Cannot register a method of '" + class_name +
                           "': not an extension class of this library.");
        return;
    }
    if (p_method_info == nullptr) {
        report(engine, "Cannot register a method of '" + class_name + "': no method info.");
        return;
    }
    MethodInfo method;
    method.name = to_std_name(p_method_info->name);
    const std::string what = "Cannot register method '" + class_name + "::" + method.name + "': ";
    if (method.name.empty()) {
        report(engine, "Cannot register a method of '" + class_name + "' without a name.");
        return;
    }
    // The name alone identifies a method, so there is no overloading: a second registration with
    // other arguments is refused as well.
    if (entry->info.find_method(method.name) != nullptr) {
        report(engine, what + "a method of that name exists already.");
        return;
    }
    // Only call_func is mandatory. ptrcall_func is stored as given and may be null, so code that
    // wants to use it has to check.
    if (p_method_info->call_func == nullptr) {
        report(engine, what + "no call_func.");
        return;
    }
    // A null array is fine as long as its count is 0; with a positive count the loops further down
    // would read through it.
    if (p_method_info->argument_count > 0 && p_method_info->arguments_info == nullptr) {
        report(engine, what + "argument_count is " + std::to_string(p_method_info->argument_count) +
                           " but arguments_info is null.");
        return;
    }
    if (p_method_info->default_argument_count > 0 && p_method_info->default_arguments == nullptr) {
        report(engine, what + "default_argument_count is " +
                           std::to_string(p_method_info->default_argument_count) +
                           " but default_arguments is null.");
        return;
    }
    // With 2 arguments, up to 2 defaults are accepted and 3 are refused.
    if (p_method_info->default_argument_count > p_method_info->argument_count) {
        report(engine, what + "more default values than arguments.");
        return;
    }
    method.flags = p_method_info->method_flags;
    method.has_return = p_method_info->has_return_value != 0;
    if (method.has_return) {
        if (p_method_info->return_value_info == nullptr) {
            report(engine, what + "has_return_value is set but return_value_info is null.");
            return;
        }
        // return_value_info is read only when has_return_value is set; without a return value the
        // fields keep their defaults and the pointer may be anything.
        const std::string problem =
            copy_property(*p_method_info->return_value_info, &method.return_info);
        if (!problem.empty()) {
            report(engine, what + "return value: " + problem + ".");
            return;
        }
        method.return_metadata = p_method_info->return_value_metadata;
    }
    for (uint32_t i = 0; i < p_method_info->argument_count; ++i) {
        PropertyInfo argument;
        const std::string problem = copy_property(p_method_info->arguments_info[i], &argument);
        if (!problem.empty()) {
            // Arguments are counted from 1 in messages, so a bad type at i = 0 is reported as
            // "argument 1".
            report(engine, what + "argument " + std::to_string(i + 1) + ": " + problem + ".");
            return;
        }
        method.arguments.push_back(std::move(argument));
        // The metadata array is optional. Filling in NONE keeps argument_metadata as long as
        // arguments, so both can be read with the same index.
        method.argument_metadata.push_back(p_method_info->arguments_metadata != nullptr
                                               ? p_method_info->arguments_metadata[i]
                                               : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);
    }
    for (uint32_t i = 0; i < p_method_info->default_argument_count; ++i) {
        const auto *value =
            static_cast<const godot::Variant *>(p_method_info->default_arguments[i]);
        // The default values are copied as Variants of our own. A null entry becomes nil instead
        // of being skipped, which keeps the later defaults at their positions.
        method.default_arguments.push_back(value != nullptr ? *value : godot::Variant());
    }
    // The userdata and function pointers belong to the library and are kept as they are, so they
    // must stay valid while the method can be called.
    method.method_userdata = p_method_info->method_userdata;
    method.call_func = p_method_info->call_func;
    method.ptrcall_func = p_method_info->ptrcall_func;
    entry->info.methods.push_back(std::move(method));
}

void classdb_unregister_extension_class(GDExtensionClassLibraryPtr p_library,
                                        GDExtensionConstStringNamePtr p_class_name) {
    Extension::Impl *owner = find_extension(p_library);
    if (owner == nullptr) {
        report(nullptr, "classdb_unregister_extension_class: unknown library token.");
        return;
    }
    Engine::Impl *engine = owner->engine;
    const std::string name = to_std_name(p_class_name);
    ClassEntry *entry = engine->find_entry(name);
    if (entry == nullptr || entry->owner != owner) {
        report(engine,
               "Cannot unregister class '" + name + "': not an extension class of this library.");
        return;
    }
    // Children have to go first: if B inherits from A, unregistering A is refused until B has been
    // removed. Otherwise B would name a parent that is no longer registered.
    for (const auto &other : engine->classes) {
        if (other.second.info.parent == name) {
            report(engine, "Cannot unregister class '" + name + "': class '" + other.first +
                               "' inherits from it.");
            return;
        }
    }
    engine->remove_class(name);
}

// --- lookup ---

struct NamedFunction {
    const char *name;
    GDExtensionInterfaceFunctionPtr function;
};

// The table below names the official typedef as F, so the compiler checks each function against
// that signature before the cast erases its type. Letting F be deduced would lose this check. The
// receiver has to cast back to the same type before calling.
template <typename F>
GDExtensionInterfaceFunctionPtr as_interface(F p_function) {
    return reinterpret_cast<GDExtensionInterfaceFunctionPtr>(p_function);
}

// The only way for an extension to reach the functions above: one without an entry here cannot be
// found, and the string must match the interface name exactly.
const NamedFunction kFunctions[] = {
    {"get_godot_version", as_interface<GDExtensionInterfaceGetGodotVersion>(&get_godot_version)},
    {"mem_alloc", as_interface<GDExtensionInterfaceMemAlloc>(&mem_alloc)},
    {"mem_realloc", as_interface<GDExtensionInterfaceMemRealloc>(&mem_realloc)},
    {"mem_free", as_interface<GDExtensionInterfaceMemFree>(&mem_free)},
    {"print_error", as_interface<GDExtensionInterfacePrintError>(&print_error)},
    {"variant_get_ptr_utility_function",
     as_interface<GDExtensionInterfaceVariantGetPtrUtilityFunction>(
         &variant_get_ptr_utility_function)},
    {"object_destroy", as_interface<GDExtensionInterfaceObjectDestroy>(&object_destroy)},
    {"object_get_instance_binding",
     as_interface<GDExtensionInterfaceObjectGetInstanceBinding>(&object_get_instance_binding)},
    {"object_set_instance_binding",
     as_interface<GDExtensionInterfaceObjectSetInstanceBinding>(&object_set_instance_binding)},
    {"object_set_instance",
     as_interface<GDExtensionInterfaceObjectSetInstance>(&object_set_instance)},
    {"classdb_construct_object2",
     as_interface<GDExtensionInterfaceClassdbConstructObject2>(&classdb_construct_object2)},
    {"classdb_register_extension_class4",
     as_interface<GDExtensionInterfaceClassdbRegisterExtensionClass4>(
         &classdb_register_extension_class4)},
    {"classdb_register_extension_class_method",
     as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassMethod>(
         &classdb_register_extension_class_method)},
    {"classdb_unregister_extension_class",
     as_interface<GDExtensionInterfaceClassdbUnregisterExtensionClass>(
         &classdb_unregister_extension_class)},
    {"editor_help_load_xml_from_utf8_chars_and_len",
     as_interface<GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8CharsAndLen>(
         &editor_help_load_xml_from_utf8_chars_and_len)},
};

}  // namespace

// Answers nullptr for a null name, a withheld function and an unknown one alike, without an error
// line, so the caller has to test the result.
GDExtensionInterfaceFunctionPtr Engine::get_proc_address(const char *p_function_name) {
    if (p_function_name == nullptr) {
        return nullptr;
    }
    Engine::Impl *engine = current_engine();
    // Withheld names are tested before the table, which lets one engine behave as if it lacked a
    // function while another still offers it. With no engine alive nothing is withheld.
    if (engine != nullptr && engine->options.withheld_functions.count(p_function_name) != 0) {
        return nullptr;
    }
    for (const auto &entry : kFunctions) {
        if (std::strcmp(entry.name, p_function_name) == 0) {
            return entry.function;
        }
    }
    return nullptr;
}

}  // namespace engine
}  // namespace orvane
