// The orvane_vm library's entry: it registers OrvaneVirtualMachine at the scene level. Nothing
// leaves it by exception, whichever binding library the plug-in is built on: what cannot be had is
// reported through the engine, a class that cannot be registered in full is not registered at all,
// and an entry that cannot finish refuses the load (orvane_plugin/library_entry.hpp).
#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <orvane_plugin/library_entry.hpp>

#include "orvane_virtual_machine.hpp"

extern "C" {

GDExtensionBool GDE_EXPORT orvane_vm_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) noexcept {
    return orvane_plugin::init_library(
        __func__, p_get_proc_address, p_library, r_initialization,
        orvane_plugin::register_scene_classes<OrvaneVM::OrvaneVirtualMachine>,
        orvane_plugin::unregister_scene_classes);
}
}
