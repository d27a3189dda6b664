// The orvane_terrain library's entry: it registers OrvaneTerrainEngine at the scene level.
// Nothing leaves it by exception, whichever binding library the plug-in is built on (see
// orvane_plugin/library_entry.hpp).
#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <orvane_plugin/library_entry.hpp>

#include "orvane_terrain_engine.hpp"

extern "C" {

GDExtensionBool GDE_EXPORT orvane_terrain_library_init(
    GDExtensionInterfaceGetProcAddress p_get_proc_address, GDExtensionClassLibraryPtr p_library,
    GDExtensionInitialization *r_initialization) noexcept {
    return orvane_plugin::init_library(
        __func__, p_get_proc_address, p_library, r_initialization,
        orvane_plugin::register_scene_classes<OrvaneTerrain::OrvaneTerrainEngine>,
        orvane_plugin::unregister_scene_classes);
}
}
