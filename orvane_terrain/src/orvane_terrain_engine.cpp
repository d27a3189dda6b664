/*
 * Delegates the object's text to a shared plug-in helper.
 */
#include "orvane_terrain_engine.hpp"

#include <orvane_plugin/object_text.hpp>

namespace OrvaneTerrain {

// GDCLASS needs this definition, even empty.
void OrvaneTerrainEngine::_bind_methods() {}

godot::String OrvaneTerrainEngine::_to_string() const {
    return orvane_plugin::engine_object_text(*this);
}

}  // namespace OrvaneTerrain
