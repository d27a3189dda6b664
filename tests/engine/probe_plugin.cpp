// A test-only extension written straight against the C interface, to exercise the stand-in on its
// own. Entries:
//   engine_probe_init    registers EngineProbe (parent RefCounted) at level 2 and unregisters it
//                        when level 2 goes down; prints "init N" / "deinit N" for every level.
//   engine_probe_refuse  prints an error and returns 0.
//   engine_probe_leaky   like engine_probe_init, but never unregisters its class.
//   engine_probe_lookup  prints "found NAME" / "missing NAME" for a few interface names, returns 0.
// EngineProbe has a 64-bit counter and the methods
//   add(amount: int) -> int   adds amount, returns the counter (checks count and type itself)
//   say(text: String)         prints text
//   echo(value: any) -> any   returns value
// and prints "freed <counter>" when an instance is freed.
#include <gdextension_interface.h>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <cstdint>
#include <cstring>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

GDExtensionInterfaceGetProcAddress g_get_proc_address = nullptr;
GDExtensionClassLibraryPtr g_library = nullptr;
bool g_unregister = true;

GDExtensionInterfacePrintError g_print_error = nullptr;
GDExtensionInterfaceVariantGetPtrUtilityFunction g_get_utility = nullptr;
GDExtensionInterfaceClassdbConstructObject2 g_construct = nullptr;
GDExtensionInterfaceObjectSetInstance g_set_instance = nullptr;
GDExtensionInterfaceClassdbRegisterExtensionClass4 g_register_class = nullptr;
GDExtensionInterfaceClassdbRegisterExtensionClassMethod g_register_method = nullptr;
GDExtensionInterfaceClassdbUnregisterExtensionClass g_unregister_class = nullptr;

template <typename T>
bool fetch(const char *p_name, T *r_function) {
    *r_function = reinterpret_cast<T>(g_get_proc_address(p_name));
    return *r_function != nullptr;
}

void print_line(const godot::String &p_text) {
    const godot::StringName name("print");
    GDExtensionPtrUtilityFunction print = g_get_utility(&name, 2648703342);
    const godot::Variant value(p_text);
    const GDExtensionConstTypePtr args[] = {&value};
    print(nullptr, args, 1);
}

struct Probe {
    GDExtensionObjectPtr owner = nullptr;
    int64_t counter = 0;
};

const godot::StringName &class_name() {
    static const godot::StringName name("EngineProbe");
    return name;
}

GDExtensionObjectPtr create_instance(void *, GDExtensionBool) {
    const godot::StringName ref_counted("RefCounted");
    GDExtensionObjectPtr object = g_construct(&ref_counted);
    auto *probe = new Probe();
    probe->owner = object;
    g_set_instance(object, &class_name(), probe);
    return object;
}

void free_instance(void *, GDExtensionClassInstancePtr p_instance) {
    auto *probe = static_cast<Probe *>(p_instance);
    print_line(godot::String("freed ") + godot::String::num_int64(probe->counter));
    delete probe;
}

void add_call(void *, GDExtensionClassInstancePtr p_instance,
              const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_count,
              GDExtensionVariantPtr r_return, GDExtensionCallError *r_error) {
    if (p_count != 1) {
        r_error->error = p_count > 1 ? GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS
                                     : GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
        r_error->expected = 1;
        return;
    }
    const auto *value = static_cast<const godot::Variant *>(p_args[0]);
    if (value->get_type() != godot::Variant::INT) {
        r_error->error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
        r_error->argument = 0;
        r_error->expected = GDEXTENSION_VARIANT_TYPE_INT;
        return;
    }
    auto *probe = static_cast<Probe *>(p_instance);
    probe->counter += static_cast<int64_t>(*value);
    *static_cast<godot::Variant *>(r_return) = godot::Variant(probe->counter);
}

void add_ptrcall(void *, GDExtensionClassInstancePtr p_instance,
                 const GDExtensionConstTypePtr *p_args, GDExtensionTypePtr r_ret) {
    auto *probe = static_cast<Probe *>(p_instance);
    probe->counter += *static_cast<const int64_t *>(p_args[0]);
    *static_cast<int64_t *>(r_ret) = probe->counter;
}

void say_call(void *, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr *p_args,
              GDExtensionInt p_count, GDExtensionVariantPtr, GDExtensionCallError *r_error) {
    if (p_count != 1) {
        r_error->error = p_count > 1 ? GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS
                                     : GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
        r_error->expected = 1;
        return;
    }
    print_line(static_cast<godot::String>(*static_cast<const godot::Variant *>(p_args[0])));
}

void say_ptrcall(void *, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr *p_args,
                 GDExtensionTypePtr) {
    print_line(*static_cast<const godot::String *>(p_args[0]));
}

void echo_call(void *, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr *p_args,
               GDExtensionInt p_count, GDExtensionVariantPtr r_return,
               GDExtensionCallError *r_error) {
    if (p_count != 1) {
        r_error->error = p_count > 1 ? GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS
                                     : GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
        r_error->expected = 1;
        return;
    }
    *static_cast<godot::Variant *>(r_return) = *static_cast<const godot::Variant *>(p_args[0]);
}

void echo_ptrcall(void *, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr *p_args,
                  GDExtensionTypePtr r_ret) {
    *static_cast<godot::Variant *>(r_ret) = *static_cast<const godot::Variant *>(p_args[0]);
}

// Registers one method; the infos live on the stack, so the engine has to copy them.
void register_method(const char *p_name, const char *p_argument, GDExtensionVariantType p_type,
                     uint32_t p_usage, bool p_has_return, GDExtensionVariantType p_return_type,
                     GDExtensionClassMethodCall p_call, GDExtensionClassMethodPtrCall p_ptrcall) {
    godot::StringName name(p_name);
    godot::StringName argument_name(p_argument);
    godot::StringName empty;
    godot::String hint_string;
    GDExtensionPropertyInfo argument{p_type, &argument_name, &empty, 0, &hint_string, p_usage};
    GDExtensionPropertyInfo ret{p_return_type, &empty, &empty, 0, &hint_string, 6};
    GDExtensionClassMethodArgumentMetadata metadata =
        p_type == GDEXTENSION_VARIANT_TYPE_INT ? GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT64
                                               : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    GDExtensionClassMethodInfo info{};
    info.name = &name;
    info.call_func = p_call;
    info.ptrcall_func = p_ptrcall;
    info.method_flags = GDEXTENSION_METHOD_FLAGS_DEFAULT;
    info.has_return_value = p_has_return;
    info.return_value_info = p_has_return ? &ret : nullptr;
    info.return_value_metadata = metadata;
    info.argument_count = 1;
    info.arguments_info = &argument;
    info.arguments_metadata = &metadata;
    g_register_method(g_library, &class_name(), &info);
}

void initialize(void *, GDExtensionInitializationLevel p_level) {
    print_line(godot::String("init ") + godot::String::num_int64(p_level));
    if (p_level != GDEXTENSION_INITIALIZATION_SCENE) {
        return;
    }
    const godot::StringName parent("RefCounted");
    const godot::String icon("res://icon.svg");
    GDExtensionClassCreationInfo4 info{};
    info.is_exposed = 1;
    info.icon_path = &icon;
    info.create_instance_func = &create_instance;
    info.free_instance_func = &free_instance;
    g_register_class(g_library, &class_name(), &parent, &info);
    register_method("add", "amount", GDEXTENSION_VARIANT_TYPE_INT, 6, true,
                    GDEXTENSION_VARIANT_TYPE_INT, &add_call, &add_ptrcall);
    register_method("say", "text", GDEXTENSION_VARIANT_TYPE_STRING, 6, false,
                    GDEXTENSION_VARIANT_TYPE_NIL, &say_call, &say_ptrcall);
    register_method("echo", "value", GDEXTENSION_VARIANT_TYPE_NIL, 131078, true,
                    GDEXTENSION_VARIANT_TYPE_NIL, &echo_call, &echo_ptrcall);
}

void deinitialize(void *, GDExtensionInitializationLevel p_level) {
    print_line(godot::String("deinit ") + godot::String::num_int64(p_level));
    if (p_level == GDEXTENSION_INITIALIZATION_SCENE && g_unregister) {
        g_unregister_class(g_library, &class_name());
    }
}

GDExtensionBool start(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                      GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init,
                      bool p_unregister) {
    g_get_proc_address = p_get_proc_address;
    g_library = p_library;
    g_unregister = p_unregister;
    if (!fetch("print_error", &g_print_error) ||
        !fetch("variant_get_ptr_utility_function", &g_get_utility) ||
        !fetch("classdb_construct_object2", &g_construct) ||
        !fetch("object_set_instance", &g_set_instance) ||
        !fetch("classdb_register_extension_class4", &g_register_class) ||
        !fetch("classdb_register_extension_class_method", &g_register_method) ||
        !fetch("classdb_unregister_extension_class", &g_unregister_class)) {
        return 0;
    }
    r_init->minimum_initialization_level = GDEXTENSION_INITIALIZATION_SCENE;
    r_init->initialize = &initialize;
    r_init->deinitialize = &deinitialize;
    return 1;
}

}  // namespace

PROBE_EXPORT GDExtensionBool
engine_probe_init(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                  GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    return start(p_get_proc_address, p_library, r_init, true);
}

PROBE_EXPORT GDExtensionBool
engine_probe_leaky(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                   GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    return start(p_get_proc_address, p_library, r_init, false);
}

PROBE_EXPORT GDExtensionBool
engine_probe_refuse(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                    GDExtensionClassLibraryPtr, GDExtensionInitialization *) {
    auto print_error =
        reinterpret_cast<GDExtensionInterfacePrintError>(p_get_proc_address("print_error"));
    print_error("probe refuses", "engine_probe_refuse", __FILE__, __LINE__, 0);
    return 0;
}

PROBE_EXPORT GDExtensionBool
engine_probe_lookup(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                    GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *) {
    g_get_proc_address = p_get_proc_address;
    g_library = p_library;
    if (!fetch("variant_get_ptr_utility_function", &g_get_utility)) {
        return 0;
    }
    for (const char *name : {"get_godot_version", "mem_alloc", "classdb_register_extension_class4",
                             "no_such_function", "classdb_register_extension_class3"}) {
        print_line(godot::String(p_get_proc_address(name) != nullptr ? "found " : "missing ") +
                   godot::String(name));
    }
    auto get_version = reinterpret_cast<GDExtensionInterfaceGetGodotVersion>(
        p_get_proc_address("get_godot_version"));
    if (get_version != nullptr) {
        GDExtensionGodotVersion version{};
        get_version(&version);
        print_line(godot::String("version ") + godot::String::num_int64(version.major) + "." +
                   godot::String::num_int64(version.minor) + "." +
                   godot::String::num_int64(version.patch));
    }
    return 0;
}
