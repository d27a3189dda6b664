// OrvaneTerrainEngine: the terrain library's class. It has no members of its own yet.
#pragma once

#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>

namespace OrvaneTerrain {

class OrvaneTerrainEngine : public godot::RefCounted {
    GDCLASS(OrvaneTerrainEngine, godot::RefCounted)

protected:
    static void _bind_methods();
};

}  // namespace OrvaneTerrain
