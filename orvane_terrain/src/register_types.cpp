// The orvane_terrain library's entry, initializer and terminator.
#include <gdextension_interface.h>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/godot.hpp>

#include "orvane_terrain_engine.hpp"

using namespace godot;

namespace {

void initialize_orvane_terrain_module(ModuleInitializationLevel p_level) {
    if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
        return;
    }
    GDREGISTER_CLASS(OrvaneTerrain::OrvaneTerrainEngine);
}

void uninitialize_orvane_terrain_module(ModuleInitializationLevel) {
    // Nothing to do: the binding library unregisters the class when the level goes down.
}

}  // namespace

extern "C" {

GDExtensionBool GDE_EXPORT orvane_terrain_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) {
    godot::GDExtensionBinding::InitObject init_obj(p_get_proc_address, p_library, r_initialization);

    init_obj.register_initializer(initialize_orvane_terrain_module);
    init_obj.register_terminator(uninitialize_orvane_terrain_module);
    init_obj.set_minimum_library_initialization_level(MODULE_INITIALIZATION_LEVEL_SCENE);

    return init_obj.init();
}
}
