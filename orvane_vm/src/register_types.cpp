// The orvane_vm library's entry, initializer and terminator.
//
// Nothing leaves them by exception, whichever binding library the plug-in is built on: what cannot
// be had is reported through the engine, a class that cannot be registered in full is not
// registered at all, and an entry that cannot finish refuses the load.
#include <gdextension_interface.h>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/godot.hpp>

#include "orvane_virtual_machine.hpp"

#include <cstdio>
#include <new>

using namespace godot;

namespace {

// p_print_error is the engine's, or null before the library is connected (then stderr).
void report_failure(GDExtensionInterfacePrintError p_print_error, const char *p_function,
                    bool p_out_of_memory) noexcept {
    char description[128];
    std::snprintf(description, sizeof(description), "%s: %s", p_function,
                  p_out_of_memory ? "out of memory." : "an unexpected exception was caught.");
    if (p_print_error != nullptr) {
        p_print_error(description, p_function, __FILE__, __LINE__, false);
    } else {
        std::fprintf(stderr, "ERROR: %s\n", description);
    }
}

void initialize_orvane_vm_module(ModuleInitializationLevel p_level) noexcept {
    if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
        return;
    }
    bool out_of_memory = false;
    try {
        GDREGISTER_CLASS(OrvaneVM::OrvaneVirtualMachine);
        return;
    } catch (const std::bad_alloc &) {
        out_of_memory = true;
    } catch (...) {
    }
    report_failure(internal::gdextension_interface_print_error, __func__, out_of_memory);
    try {
        ClassDB::deinitialize(GDEXTENSION_INITIALIZATION_SCENE);
    } catch (...) {
        // What is left is unregistered when the level goes down.
    }
}

void uninitialize_orvane_vm_module(ModuleInitializationLevel) noexcept {
    // Nothing to do: the binding library unregisters the class when the level goes down.
}

}  // namespace

extern "C" {

GDExtensionBool GDE_EXPORT orvane_vm_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) noexcept {
    bool out_of_memory = false;
    try {
        godot::GDExtensionBinding::InitObject init_obj(p_get_proc_address, p_library,
                                                       r_initialization);

        init_obj.register_initializer(initialize_orvane_vm_module);
        init_obj.register_terminator(uninitialize_orvane_vm_module);
        init_obj.set_minimum_library_initialization_level(MODULE_INITIALIZATION_LEVEL_SCENE);

        return init_obj.init();
    } catch (const std::bad_alloc &) {
        out_of_memory = true;
    } catch (...) {
    }
    report_failure(p_get_proc_address != nullptr ? reinterpret_cast<GDExtensionInterfacePrintError>(
                                                       p_get_proc_address("print_error"))
                                                 : nullptr,
                   __func__, out_of_memory);
    return false;
}
}
