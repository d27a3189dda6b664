// The orvane_vm library's entry: it registers OrvaneVirtualMachine at the scene level, then the
// project setting orvane_vm/run_all/step_limit. Nothing leaves it by exception, whichever binding
// library the plug-in is built on: what cannot be had is reported through the engine, a class that
// cannot be registered in full is not registered at all, and an entry that cannot finish refuses
// the load (orvane_plugin/library_entry.hpp).
#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <orvane_plugin/library_entry.hpp>

#include "orvane_virtual_machine.hpp"
#include "step_limit_setting.hpp"

#include <new>

namespace {

// The scene level: the class, then its setting. A setting that cannot be registered in full is
// reported ("initialize_orvane_vm: out of memory."); run_all reads it all the same.
void initialize_orvane_vm(godot::ModuleInitializationLevel p_level) noexcept {
    orvane_plugin::register_scene_classes<OrvaneVM::OrvaneVirtualMachine>(p_level);
    if (p_level != godot::MODULE_INITIALIZATION_LEVEL_SCENE) {
        return;
    }
    bool out_of_memory = false;
    ORVANE_TRY {
        OrvaneVM::register_step_limit_setting();
        return;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        out_of_memory = true;
    }
    ORVANE_CATCH(...) {}
    orvane_plugin::report_failure(godot::internal::gdextension_interface_print_error, __func__,
                                  out_of_memory);
}

}  // namespace

extern "C" {

GDExtensionBool GDE_EXPORT orvane_vm_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) noexcept {
    return orvane_plugin::init_library(__func__, p_get_proc_address, p_library, r_initialization,
                                       initialize_orvane_vm,
                                       orvane_plugin::unregister_scene_classes);
}
}
