// The orvane_terrain library's entry, initializer and terminator.
//
// Nothing leaves them by exception, whichever binding library the plug-in is built on: what cannot
// be had is reported through the engine, a class that cannot be registered in full is not
// registered at all, and an entry that cannot finish refuses the load (orvane_plugin/
// library_entry.hpp).
#include <gdextension_interface.h>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/godot.hpp>
#include <orvane_plugin/exceptions.hpp>
#include <orvane_plugin/library_entry.hpp>

#include "orvane_terrain_engine.hpp"

#include <new>

using namespace godot;

namespace {

void initialize_orvane_terrain_module(ModuleInitializationLevel p_level) noexcept {
    if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
        return;
    }
    bool out_of_memory = false;
    ORVANE_TRY {
        GDREGISTER_CLASS(OrvaneTerrain::OrvaneTerrainEngine);
        return;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        out_of_memory = true;
    }
    ORVANE_CATCH(...) {}
    orvane_plugin::report_failure(internal::gdextension_interface_print_error, __func__,
                                  out_of_memory);
    ORVANE_TRY {
        ClassDB::deinitialize(GDEXTENSION_INITIALIZATION_SCENE);
    }
    ORVANE_CATCH(...) {
        // What is left is unregistered when the level goes down.
    }
}

void uninitialize_orvane_terrain_module(ModuleInitializationLevel) noexcept {
    // Nothing to do: the binding library unregisters the class when the level goes down.
}

}  // namespace

extern "C" {

GDExtensionBool GDE_EXPORT orvane_terrain_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) noexcept {
    return orvane_plugin::init_library(__func__, p_get_proc_address, p_library, r_initialization,
                                       initialize_orvane_terrain_module,
                                       uninitialize_orvane_terrain_module);
}
}
