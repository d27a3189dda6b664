#include "step_limit_setting.hpp"

#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/project_settings.hpp>
#include <godot_cpp/core/error_macros.hpp>
#include <godot_cpp/variant/dictionary.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace OrvaneVM {

namespace {

using godot::String;
using godot::Variant;

constexpr int64_t NO_LIMIT = 0;
// The editor's range for the setting: any count from 0 (no limit) up, a billion on the slider.
constexpr const char *STEP_LIMIT_HINT = "0,1000000000,1,or_greater";

// The value last warned about, as its type (high half) and hash (low half); 0 for none (an int is
// never warned about, and its type is not 0). One for the process: a game may run many machines,
// each calling run_all every frame.
std::atomic<uint64_t> warned_value{0};

// The engine's names of the value types, by Variant::Type, for the warning.
constexpr const char *TYPE_NAMES[] = {
    "Nil",
    "bool",
    "int",
    "float",
    "String",
    "Vector2",
    "Vector2i",
    "Rect2",
    "Rect2i",
    "Vector3",
    "Vector3i",
    "Transform2D",
    "Vector4",
    "Vector4i",
    "Plane",
    "Quaternion",
    "AABB",
    "Basis",
    "Transform3D",
    "Projection",
    "Color",
    "StringName",
    "NodePath",
    "RID",
    "Object",
    "Callable",
    "Signal",
    "Dictionary",
    "Array",
    "PackedByteArray",
    "PackedInt32Array",
    "PackedInt64Array",
    "PackedFloat32Array",
    "PackedFloat64Array",
    "PackedStringArray",
    "PackedVector2Array",
    "PackedVector3Array",
    "PackedColorArray",
    "PackedVector4Array",
};
static_assert(sizeof(TYPE_NAMES) / sizeof(TYPE_NAMES[0]) == Variant::VARIANT_MAX,
              "one name per value type");

// `text` made from ASCII `ascii`; false when the engine could not make it in full.
bool make_ascii_text(const char *ascii, String &text) {
    text = String(ascii);
    return text.length() == static_cast<int64_t>(std::strlen(ascii));
}

// The warning about `value`, which is not an int, unless it was the last one warned about. The
// text is made in place, so nothing is allocated for it here; what the engine cannot print it
// reports itself.
void warn_once(const Variant &value) {
    const Variant::Type type = value.get_type();
    const uint64_t key = (static_cast<uint64_t>(type) << 32) | static_cast<uint32_t>(value.hash());
    if (warned_value.exchange(key) == key) {
        return;
    }
    const char *type_name =
        static_cast<unsigned>(type) < static_cast<unsigned>(Variant::VARIANT_MAX)
            ? TYPE_NAMES[type]
            : "an unknown type";
    char text[160];
    std::snprintf(text, sizeof(text),
                  "Project setting \"%s\" is of type %s, not int: run_all runs without a step "
                  "limit.",
                  STEP_LIMIT_SETTING, type_name);
    WARN_PRINT(text);
}

}  // namespace

void register_step_limit_setting() {
    warned_value.store(0);
    godot::ProjectSettings *settings = godot::ProjectSettings::get_singleton();
    String name;
    if (settings == nullptr || !have_step_limit_setting_name(name)) {
        return;  // reported
    }
    // The project's own value stays: the default is set only when get_setting gives the default
    // back and has_setting says the setting is absent. None is ever null: a null value is a call
    // that did not happen, and then nothing is set.
    const Variant current = settings->get_setting(name, NO_LIMIT);
    if (current.get_type() == Variant::NIL) {
        return;
    }
    if (current.get_type() == Variant::INT && static_cast<int64_t>(current) == NO_LIMIT &&
        !settings->has_setting(name)) {
        settings->set_setting(name, NO_LIMIT);
    }
    settings->set_initial_value(name, NO_LIMIT);
    settings->set_as_basic(name, true);
    // The editor's description of it, in full or not at all.
    godot::Dictionary info;
    const auto put = [&info](const char *key, const Variant &value) {
        String key_text;
        return make_ascii_text(key, key_text) && info.set(key_text, value);
    };
    String hint_string;
    if (!put("name", name) || !put("type", static_cast<int64_t>(Variant::INT)) ||
        !put("hint", static_cast<int64_t>(godot::PROPERTY_HINT_RANGE)) ||
        !make_ascii_text(STEP_LIMIT_HINT, hint_string) || !put("hint_string", hint_string)) {
        return;
    }
    settings->add_property_info(info);
}

bool have_step_limit_setting_name(String &name) {
    const int64_t length = static_cast<int64_t>(std::strlen(STEP_LIMIT_SETTING));
    if (name.length() != length) {
        name = String(STEP_LIMIT_SETTING);
    }
    return name.length() == length;
}

bool read_step_limit(String &name, uint64_t &limit) {
    limit = 0;
    godot::ProjectSettings *settings = godot::ProjectSettings::get_singleton();
    if (settings == nullptr) {
        return true;
    }
    if (!have_step_limit_setting_name(name)) {
        return false;
    }
    const Variant value = settings->get_setting(name, NO_LIMIT);
    // An absent setting comes back as the default and none is ever null (null erases one): a null
    // value is a call that did not happen, for want of memory in the engine or the bindings.
    if (value.get_type() == Variant::NIL) {
        return false;
    }
    if (value.get_type() != Variant::INT) {
        warn_once(value);
        return true;
    }
    if (warned_value.load(std::memory_order_relaxed) != 0) {
        warned_value.store(0);  // the next value that is not an int is warned about again
    }
    const int64_t steps = value;
    limit = steps > 0 ? static_cast<uint64_t>(steps) : 0;
    return true;
}

}  // namespace OrvaneVM
