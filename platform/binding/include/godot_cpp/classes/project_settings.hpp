// ProjectSettings: the engine's project settings singleton, the part of it the plug-ins use.
#pragma once

#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/object.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <atomic>

namespace godot {

class ProjectSettings : public Object {
    GDEXTENSION_CLASS(ProjectSettings, Object)

    // Set by the first get_singleton() that finds the engine's object; cleared when the wrapper
    // goes (the library's CORE level goes down).
    static std::atomic<ProjectSettings *> singleton;

public:
    // The engine's ProjectSettings object, wrapped once for this library; nullptr after an error
    // line when the engine has none.
    static ProjectSettings *get_singleton();

    bool has_setting(const String &p_name) const;
    void set_setting(const String &p_name, const Variant &p_value);
    Variant get_setting(const String &p_name, const Variant &p_default_value = nullptr) const;

protected:
    ~ProjectSettings();
};

}  // namespace godot
