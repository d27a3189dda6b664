// OrvaneTerrainEngine: the terrain library's class. It has no members of its own yet.
#pragma once

#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/string.hpp>

namespace OrvaneTerrain {

class OrvaneTerrainEngine : public godot::RefCounted {
    GDCLASS(OrvaneTerrainEngine, godot::RefCounted)

protected:
    static void _bind_methods();
    // The engine's usual text for the object, "<OrvaneTerrainEngine#ID>" (str() of it), whichever
    // binding library the plug-in is built on.
    godot::String _to_string() const;
};

}  // namespace OrvaneTerrain
