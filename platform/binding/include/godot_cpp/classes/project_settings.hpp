// ProjectSettings: the engine's project settings singleton, the part of it the plug-ins use.
#pragma once

#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/object.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/dictionary.hpp>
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
    // The value the setting has by default: the editor offers to revert to it, and a setting
    // holding it is not written to project.godot. The setting must exist.
    void set_initial_value(const String &p_name, const Variant &p_value);
    // A basic setting shows in the editor's Project Settings without "Advanced Settings". The
    // setting must exist.
    void set_as_basic(const String &p_name, bool p_basic);
    // Describes an existing setting to the editor: p_hint has "name" and "type", and may have
    // "hint" and "hint_string", as a property's info does.
    void add_property_info(const Dictionary &p_hint);

protected:
    ~ProjectSettings();
};

}  // namespace godot
