// Project settings: the ProjectSettings singleton as an extension reaches it (global_get_singleton,
// method binds by hash, both call paths), the Engine's own access, presets, and the settings of a
// project's project.godot.
#include "objects/project_file.hpp"
#include "values/dictionary.hpp"
#include "values/variant.hpp"

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>
#include <orvane_test/platform_tags.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace values = orvane::engine::values;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::PropertyInfo;
using orvane::engine::Value;

// Looks a function up the way an extension does, but from the test itself. F has to be the type
// that goes with p_name; the cast can't check it.
template <typename F>
F fetch(const char *p_name) {
    return reinterpret_cast<F>(Engine::get_proc_address(p_name));
}

// Takes no engine: the answer is the singleton of the engine that is current when this runs. The
// name is passed by its address, since the values types have the layout extensions expect.
GDExtensionObjectPtr singleton() {
    const values::StringName name = values::StringName::from_latin1("ProjectSettings");
    return fetch<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton")(&name);
}

// The hash stands for the method's signature, so a bind is found only if class, method and hash
// all fit.
GDExtensionMethodBindPtr bind(const char *p_class, const char *p_method, int64_t p_hash) {
    const values::StringName class_name = values::StringName::from_latin1(p_class);
    const values::StringName method = values::StringName::from_latin1(p_method);
    return fetch<GDExtensionInterfaceClassdbGetMethodBind>("classdb_get_method_bind")(
        &class_name, &method, p_hash);
}

// Equal to the hash used for Object.is_class further down: both methods take a String and return a
// bool, and the name doesn't count.
constexpr int64_t kHasSetting = 3927539163;
constexpr int64_t kSetSetting = 402577236;
constexpr int64_t kGetSetting = 223050753;
// The same number as kSetSetting, for both take a String and a Variant and return nothing.
constexpr int64_t kSetInitialValue = 402577236;
constexpr int64_t kSetAsBasic = 2678287736;
constexpr int64_t kAddPropertyInfo = 4155329257;

// The usage flags of a project setting in the property list.
constexpr uint32_t kUsage = 2 | 4;                     // STORAGE | EDITOR
// 6 + 134217728 = 134217734, the number that shows in the property list for a basic setting.
constexpr uint32_t kBasicUsage = kUsage | (1u << 27);  // and EDITOR_BASIC_SETTING
constexpr uint32_t kRangeHint = 1;                     // PROPERTY_HINT_RANGE

// has_setting / set_setting / get_setting as an extension calls them, by one of the two paths.
class Settings {
public:
    // Finds the object and the binds once, for the engine alive at that moment. So an Engine must
    // exist before a Settings is made, and must outlive it.
    explicit Settings(bool p_pointer_calls)
        : pointer_(p_pointer_calls),
          object_(singleton()),
          has_(bind("ProjectSettings", "has_setting", kHasSetting)),
          set_(bind("ProjectSettings", "set_setting", kSetSetting)),
          get_(bind("ProjectSettings", "get_setting", kGetSetting)),
          set_initial_(bind("ProjectSettings", "set_initial_value", kSetInitialValue)),
          set_basic_(bind("ProjectSettings", "set_as_basic", kSetAsBasic)),
          add_info_(bind("ProjectSettings", "add_property_info", kAddPropertyInfo)) {}

    // To be asserted before the other methods are used: they pass the object and the binds on
    // without looking at them.
    bool ready() const {
        return object_ != nullptr && has_ != nullptr && set_ != nullptr && get_ != nullptr &&
               set_initial_ != nullptr && set_basic_ != nullptr && add_info_ != nullptr;
    }

    // The two paths differ in how arguments travel. A pointer call gets the address of a String
    // for the String parameter and of a Variant for the Variant one; a dynamic call gets Variants
    // throughout.
    void set_initial_value(const std::string &p_name, const values::Variant &p_value) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            const GDExtensionConstTypePtr args[] = {&name, &p_value};
            // The method returns nothing, so there is no place for a result to pass.
            ptrcall()(set_initial_, object_, args, nullptr);
            return;
        }
        // A named variable, because its address is what goes into the argument list and has to
        // stay valid during the call.
        const values::Variant argument(name);
        call(set_initial_, {&argument, &p_value});
    }

    void set_as_basic(const std::string &p_name, bool p_basic) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            // A bool travels through a pointer call as a GDExtensionBool holding 0 or 1, so
            // p_basic is turned into one and its address passed.
            const GDExtensionBool basic = p_basic ? 1 : 0;
            const GDExtensionConstTypePtr args[] = {&name, &basic};
            ptrcall()(set_basic_, object_, args, nullptr);
            return;
        }
        const values::Variant argument(name);
        const values::Variant basic(p_basic);
        call(set_basic_, {&argument, &basic});
    }

    void add_property_info(const values::Dictionary &p_info) const {
        if (pointer_) {
            // The Dictionary goes by address as it is; the dynamic path below wraps it in a
            // Variant.
            const GDExtensionConstTypePtr args[] = {&p_info};
            ptrcall()(add_info_, object_, args, nullptr);
            return;
        }
        const values::Variant argument(p_info);
        call(add_info_, {&argument});
    }

    bool has(const std::string &p_name) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            // Starts at 2, which is neither answer, so only a 1 written by the method counts as
            // true.
            GDExtensionBool result = 2;
            const GDExtensionConstTypePtr args[] = {&name};
            ptrcall()(has_, object_, args, &result);
            return result == 1;
        }
        const values::Variant argument(name);
        // The result comes back as a Variant and is turned into a plain bool here.
        return call(has_, {&argument}).booleanize();
    }

    // A NIL value erases the setting instead of storing NIL.
    void set(const std::string &p_name, const values::Variant &p_value) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            const GDExtensionConstTypePtr args[] = {&name, &p_value};
            ptrcall()(set_, object_, args, nullptr);
            return;
        }
        const values::Variant argument(name);
        call(set_, {&argument, &p_value});
    }

    // The default is passed in both paths and comes back, with its type, when the setting is
    // absent.
    values::Variant get(const std::string &p_name, const values::Variant &p_default) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            values::Variant result;  // live, as godot-cpp hands it over
            const GDExtensionConstTypePtr args[] = {&name, &p_default};
            ptrcall()(get_, object_, args, &result);
            return result;
        }
        const values::Variant argument(name);
        return call(get_, {&argument, &p_default});
    }

private:
    // Looked up again for each call, so no function pointer has to be kept in the object.
    static GDExtensionInterfaceObjectMethodBindPtrcall ptrcall() {
        return fetch<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    }

    // Makes a dynamic call and returns its result. A call error is recorded as a test failure but
    // doesn't stop the test, so the caller still gets a value.
    values::Variant call(GDExtensionMethodBindPtr p_bind,
                         std::vector<const values::Variant *> p_args) const {
        // Same addresses, other pointer type: the interface wants an array of untyped Variant
        // pointers.
        std::vector<GDExtensionConstVariantPtr> args(p_args.begin(), p_args.end());
        // Raw bytes, since a dynamic call constructs its result in place. A live Variant here
        // would be overwritten without being destroyed. This is the opposite of a pointer call,
        // which get() gives a live one.
        alignas(8) unsigned char result_bytes[sizeof(values::Variant)];
        // Starts as an error, so the check below passes only if the call itself reported OK.
        GDExtensionCallError error{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
        fetch<GDExtensionInterfaceObjectMethodBindCall>("object_method_bind_call")(
            p_bind, object_, args.data(), static_cast<GDExtensionInt>(args.size()), result_bytes,
            &error);
        // Launder gives a pointer to the Variant that the host constructed in the bytes.
        auto *result = std::launder(reinterpret_cast<values::Variant *>(result_bytes));
        EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
        // The copy has to be taken before the original is destroyed on the next line; the byte
        // array would not destroy it by itself.
        values::Variant copy = *result;
        result->~Variant();
        return copy;
    }

    bool pointer_;
    // The engine's object, not owned here; it ends with its Engine.
    GDExtensionObjectPtr object_;
    GDExtensionMethodBindPtr has_;
    GDExtensionMethodBindPtr set_;
    GDExtensionMethodBindPtr get_;
    GDExtensionMethodBindPtr set_initial_;
    GDExtensionMethodBindPtr set_basic_;
    GDExtensionMethodBindPtr add_info_;
};

// A description for add_property_info: the given keys with their values.
values::Dictionary description(
    const std::vector<std::pair<const char *, values::Variant>> &p_entries) {
    values::Dictionary info;
    for (const auto &[key, value] : p_entries) {
        info.set(values::Variant(values::String::from_latin1(key)), value);
    }
    return info;
}

// Shortens the many String values below. The text is read as UTF-8.
values::Variant text_value(const char *p_text) {
    return values::Variant(values::String::from_utf8(p_text));
}

// A property list entry as one comparable line.
std::string listed(const PropertyInfo &p_info) {
    // For example "a/text String hint 0 '' usage 6". With all fields in one string, a failing
    // comparison shows at once which one is off.
    return p_info.name + " " + Value::type_name(p_info.type) + " hint " +
           std::to_string(p_info.hint) + " '" + p_info.hint_string + "' usage " +
           std::to_string(p_info.usage);
}

// Keeps the engine's order, which the tests compare as well.
std::vector<std::string> property_list(const Engine &p_engine) {
    std::vector<std::string> lines;
    for (const PropertyInfo &info : p_engine.project_settings_property_list()) {
        lines.push_back(listed(info));
    }
    return lines;
}

// Puts the type before the value, as in "int 0", so an int, a float and a String that look alike
// don't compare equal.
std::string text(const values::Variant &p_value) {
    return std::string(values::Variant::type_name_c(p_value.get_type())) + " " +
           p_value.stringify().utf8();
}

// Checks that each Engine has its own singleton and that the newest living Engine is the one the
// interface answers for.
TEST(ProjectSettingsSingleton, OneEngineObjectOfItsClassPerEngine) {
    Engine first;
    const GDExtensionObjectPtr object = singleton();
    ASSERT_NE(object, nullptr);
    // Asking twice gives the same object, not a new one for each lookup.
    EXPECT_EQ(singleton(), object);
    const auto is_class_bind = bind("Object", "is_class", 3927539163);
    const auto ptrcall =
        fetch<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    // Object is an ancestor and must be accepted; RefCounted is not one, which rules out a method
    // that says yes to everything.
    for (const auto &[name, expected] : std::vector<std::pair<const char *, bool>>{
             {"ProjectSettings", true}, {"Object", true}, {"RefCounted", false}}) {
        const values::String class_name = values::String::from_latin1(name);
        const GDExtensionConstTypePtr args[] = {&class_name};
        // 2 is neither answer, so a call that writes nothing fails the comparison in both
        // directions.
        GDExtensionBool result = 2;
        ptrcall(is_class_bind, object, args, &result);
        EXPECT_EQ(result, expected ? 1 : 0) << name;
    }
    // A singleton can't be made a second time by its class name; the message has to say why.
    std::string refused;
    EXPECT_FALSE(first.create("ProjectSettings", &refused));
    EXPECT_NE(refused.find("singleton"), std::string::npos) << refused;
    {
        // While this inner engine lives, lookups go to it, hence a different object.
        Engine second;
        EXPECT_NE(singleton(), nullptr);
        EXPECT_NE(singleton(), object);
        EXPECT_TRUE(second.error_lines().empty());
    }
    // The inner engine is gone, and the first is current again with its old object.
    EXPECT_EQ(singleton(), object);
    EXPECT_TRUE(first.error_lines().empty());
}

// The parameter is passed to Settings: false for dynamic calls, true for pointer calls. Both have
// to give the same results.
class SettingsPaths : public ::testing::TestWithParam<bool> {};

TEST_P(SettingsPaths, SetGetHasAndEraseThroughTheMethodBinds) {
    Engine engine;
    const Settings settings(GetParam());
    ASSERT_TRUE(settings.ready());
    // The two ends of the int64 range would lose digits if a value passed through a double. The
    // text has letters beyond ASCII, and the packed array is a value that lives outside the
    // Variant.
    const values::Variant values_to_keep[] = {
        values::Variant(INT64_MAX),
        values::Variant(INT64_MIN),
        values::Variant(true),
        values::Variant(values::String::from_utf8("grüße ✓")),
        values::Variant(values::PackedInt32Array({1, -2, 3})),
    };
    const std::string name = "orvane_vm/run_all/step_limit";
    // Asked before anything is set, so the true further down is known to come from set().
    EXPECT_FALSE(settings.has(name));
    EXPECT_EQ(text(settings.get(name, values::Variant(0))), "int 0");  // the default, typed
    for (const values::Variant &value : values_to_keep) {
        settings.set(name, value);
        EXPECT_TRUE(settings.has(name));
        // NIL is the default here, so a lookup that fell back to it would show up as a wrong type.
        EXPECT_EQ(text(settings.get(name, values::Variant())), text(value));
        // The same value as seen from the Engine's own side, compared by its text.
        EXPECT_EQ(Value(engine.project_setting(name)).stringify(), value.stringify().utf8());
    }
    // Names are exact.
    for (const char *other : {"Orvane_vm/run_all/step_limit", "orvane_vm/run_all/step_limit ",
                              "orvane_vm/run_all", "orvane_vm/run_all/step_limit/x"}) {
        // A different case, a trailing space, a parent path and a longer path are all other names.
        EXPECT_FALSE(settings.has(other)) << other;
    }
    settings.set(name, values::Variant());  // NIL erases
    EXPECT_FALSE(settings.has(name));
    EXPECT_FALSE(engine.has_project_setting(name));
    // A float default after the erased values shows that neither the old value nor its type is
    // left.
    EXPECT_EQ(text(settings.get(name, values::Variant(2.5))), "float 2.5");
    EXPECT_TRUE(engine.error_lines().empty());
}

// A setting registered as an extension registers one: its initial value, basic flag and
// description show in the property list, in the order the settings were first set; a feature
// override ("name.feature") is described as its setting.
TEST_P(SettingsPaths, InitialValueBasicFlagAndDescriptionOfASetting) {
    Engine engine;
    const Settings settings(GetParam());
    ASSERT_TRUE(settings.ready());
    // Gets no description, so its listed type comes from its value, with hint 0 and plain usage.
    settings.set("application/config/name", text_value("Orvane"));
    settings.set("orvane_vm/run_all/step_limit", values::Variant(250));
    // The override is a setting of its own with its own value, but its description is borrowed
    // from the name before the dot.
    settings.set("orvane_vm/run_all/step_limit.linux", values::Variant(9));
    settings.set_initial_value("orvane_vm/run_all/step_limit", values::Variant(0));
    settings.set_as_basic("orvane_vm/run_all/step_limit", true);
    // Type 2 is int and hint 1 is the range hint, as the expected list below shows.
    settings.add_property_info(description({{"name", text_value("orvane_vm/run_all/step_limit")},
                                            {"type", values::Variant(2)},
                                            {"hint", values::Variant(1)},
                                            {"hint_string", text_value("0,1000,1,or_greater")}}));
    // "hint" and "hint_string" may be left out; the name and the type of the dictionary convert.
    settings.set("a/text", text_value("x"));
    // The name comes as a StringName and not a String, and the type 4.9 is cut to 4, which is
    // String.
    settings.add_property_info(
        description({{"name", values::Variant(values::StringName::from_latin1("a/text"))},
                     {"type", values::Variant(4.9)}}));
    EXPECT_EQ(text(settings.get("orvane_vm/run_all/step_limit", values::Variant())), "int 250");
    // The initial value is separate from the value: this one is 0 while the setting is 250.
    EXPECT_EQ(engine.project_setting_initial_value("orvane_vm/run_all/step_limit"),
              Value(int64_t(0)));
    // A setting without an initial value gives NIL, not its current value.
    EXPECT_TRUE(engine.project_setting_initial_value("application/config/name").is_nil());
    const std::string usage = std::to_string(kUsage);
    const std::string basic = std::to_string(kBasicUsage);
    // The override shares type and hint with its setting but not the basic flag, so its usage
    // stays 6 while the setting's is 134217734.
    EXPECT_EQ(
        property_list(engine),
        (std::vector<std::string>{
            "application/config/name String hint 0 '' usage " + usage,
            "orvane_vm/run_all/step_limit int hint 1 '0,1000,1,or_greater' usage " + basic,
            "orvane_vm/run_all/step_limit.linux int hint 1 '0,1000,1,or_greater' usage " + usage,
            "a/text String hint 0 '' usage " + usage,
        }));
    // Not basic any more; a new description replaces the old one.
    settings.set_as_basic("orvane_vm/run_all/step_limit", false);
    // Type 3 is float, and the value is still the int 250, so the listed type comes from the
    // description. The old hint and hint string are gone too: the new description replaces the
    // whole old one and isn't merged into it.
    settings.add_property_info(description(
        {{"name", text_value("orvane_vm/run_all/step_limit")}, {"type", values::Variant(3)}}));
    // Index 1, as the setting keeps its place in the list when it is described again.
    EXPECT_EQ(property_list(engine)[1],
              "orvane_vm/run_all/step_limit float hint 0 '' usage " + usage);
    EXPECT_TRUE(engine.error_lines().empty());
}

// What the engine refuses it refuses with its own line, and nothing changes.
TEST_P(SettingsPaths, DescribingASettingThatIsNotThereIsRefused) {
    // One refused call, with the full error line it has to produce.
    struct Case {
        const char *name;
        std::function<void(const Settings &)> call;
        std::string error;
    };
    const Case cases[] = {
        {"initial value",
         [](const Settings &p_settings) {
             // The name was never set; an initial value alone must not bring a setting into being.
             p_settings.set_initial_value("a/absent", values::Variant(0));
         },
         "ERROR: Request for nonexistent project setting: 'a/absent'."},
        {"basic", [](const Settings &p_settings) { p_settings.set_as_basic("a/absent", true); },
         "ERROR: Request for nonexistent project setting: 'a/absent'."},
        {"description of an absent setting",
         [](const Settings &p_settings) {
             // Complete but for the setting itself, so the error is about the missing name in the
             // engine and not about the dictionary.
             p_settings.add_property_info(
                 description({{"name", text_value("a/absent")}, {"type", values::Variant(2)}}));
         },
         "ERROR: Condition \"!props.has(pinfo.name)\" is true."},
        {"description without a name",
         [](const Settings &p_settings) {
             // Without a name there is nothing to look up, so the dictionary is refused for the
             // missing key.
             p_settings.add_property_info(description({{"type", values::Variant(2)}}));
         },
         "ERROR: Condition \"!p_info.has(\"name\")\" is true."},
        {"description without a type",
         [](const Settings &p_settings) {
             // The setting exists here, which leaves the missing type as the only reason to
             // refuse.
             p_settings.add_property_info(description({{"name", text_value("a/present")}}));
         },
         "ERROR: Condition \"!p_info.has(\"type\")\" is true."},
        {"type past the last",
         [](const Settings &p_settings) {
             // Valid types run from 0 to 38; 39 is the first one past the end.
             p_settings.add_property_info(
                 description({{"name", text_value("a/present")}, {"type", values::Variant(39)}}));
         },
         "ERROR: Index pinfo.type = 39 is out of bounds (Variant::VARIANT_MAX = 39)."},
        {"negative type",
         [](const Settings &p_settings) {
             // The other end of the range: -1 must not pass as a large unsigned number or as 0.
             p_settings.add_property_info(
                 description({{"name", text_value("a/present")}, {"type", values::Variant(-1)}}));
         },
         "ERROR: Index pinfo.type = -1 is out of bounds (Variant::VARIANT_MAX = 39)."},
    };
    Engine engine;
    const Settings settings(GetParam());
    ASSERT_TRUE(settings.ready());
    // Set once for all cases, so that those naming it fail only for the flaw under test.
    settings.set("a/present", values::Variant(true));
    // The state each refused call has to leave as it was.
    const std::vector<std::string> before = property_list(engine);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call(settings);
        // Exactly one line, compared whole: an extra error would fail as well as a wrong one.
        EXPECT_EQ(engine.error_lines(), std::vector<std::string>{c.error});
        // Empties the captured lines, or the next case would find this one's error in front of its
        // own.
        engine.clear_captured();
        EXPECT_EQ(property_list(engine), before);
        EXPECT_TRUE(engine.project_setting_initial_value("a/absent").is_nil());
        EXPECT_FALSE(engine.has_project_setting("a/absent"));
    }
}

// Runs each SettingsPaths test twice, once for each way of calling.
INSTANTIATE_TEST_SUITE_P(Paths, SettingsPaths, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p_info) {
                             // Becomes the last part of the test's name, so it may hold only
                             // letters, digits and underscores and must differ between the two.
                             return std::string(p_info.param ? "pointer_call" : "dynamic_call");
                         });

// The Engine's own access and the singleton work on one set of settings, so a change made on
// either side shows on the other.
TEST(ProjectSettingsEngine, PresetsAndRunTimeSettingsAreWhatExtensionsSee) {
    EngineOptions options;
    // Options are handed over at construction, so the settings are there before any extension is
    // loaded.
    options.project_settings["orvane_vm/run_all/step_limit"] = Value(int64_t(50));
    options.project_settings["ignored"] = Value();  // NIL sets nothing
    Engine engine(options);
    const Settings settings(true);
    ASSERT_TRUE(settings.ready());
    EXPECT_EQ(text(settings.get("orvane_vm/run_all/step_limit", values::Variant())), "int 50");
    EXPECT_FALSE(settings.has("ignored"));
    // Set while the engine runs, after the Settings was made, and still seen through it.
    engine.set_project_setting("application/config/name", Value::string("Orvane"));
    EXPECT_EQ(text(settings.get("application/config/name", values::Variant())), "String Orvane");
    settings.set("orvane_vm/run_all/step_limit", values::Variant(7));
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/step_limit").as_int(), 7);
    // NIL erases from this side too, as it does through set_setting.
    engine.set_project_setting("orvane_vm/run_all/step_limit", Value());
    EXPECT_FALSE(settings.has("orvane_vm/run_all/step_limit"));
    EXPECT_TRUE(engine.project_setting("orvane_vm/run_all/step_limit").is_nil());
}

// The initial value is a copy of what was given, as the engine keeps it. Erasing a setting
// forgets its initial value and basic flag, not its description, and a setting set again comes
// last in the list.
TEST(ProjectSettingsEngine, ErasingASettingKeepsOnlyItsDescription) {
    Engine engine;
    const Settings settings(true);
    ASSERT_TRUE(settings.ready());
    // An Array is a shared handle: the Variant made from it in set() refers to the same elements
    // as this variable.
    values::Array numbers;
    numbers.push_back(values::Variant(1));
    settings.set("a/list", values::Variant(numbers));
    settings.set("a/other", values::Variant(1.5));
    // Taken while the array has one element; a copy is kept, so the push below can't reach it.
    settings.set_initial_value("a/list", values::Variant(numbers));
    numbers.push_back(values::Variant(2));  // the setting's array changes, the initial one does not
    EXPECT_EQ(engine.project_setting("a/list").stringify(), "[1, 2]");
    EXPECT_EQ(engine.project_setting_initial_value("a/list").stringify(), "[1]");
    settings.set_as_basic("a/list", true);
    // Type 28 is Array. No hint is given, so it stays 0 while the hint string is kept.
    settings.add_property_info(description({{"name", text_value("a/list")},
                                            {"type", values::Variant(28)},
                                            {"hint_string", text_value("int")}}));
    settings.set("a/list", values::Variant());
    EXPECT_TRUE(engine.project_setting_initial_value("a/list").is_nil());
    // The description of the erased setting is still stored, but a description without a value is
    // not listed.
    EXPECT_EQ(property_list(engine),
              std::vector<std::string>{"a/other float hint 0 '' usage " + std::to_string(kUsage)});
    // Set to an int, yet listed as Array: the kept description decides the type. It now comes
    // after a/other, and its usage is back to 6 because the basic flag went with the erasing.
    settings.set("a/list", values::Variant(7));
    EXPECT_EQ(property_list(engine),
              (std::vector<std::string>{
                  "a/other float hint 0 '' usage " + std::to_string(kUsage),
                  "a/list Array hint 0 'int' usage " + std::to_string(kUsage),
              }));
    EXPECT_TRUE(engine.error_lines().empty());
}

// --- project.godot ---

struct ProjectFileCase {
    // Also used as the last part of the test's name, so it has to be unique and without spaces.
    const char *name;
    const char *text;
    std::vector<std::pair<std::string, std::string>> settings;  // name, "type text"
    const char *error;                                          // part of the message, or ""
};

// GoogleTest finds this by its name and uses it in messages; without it a case would be printed as
// raw bytes.
void PrintTo(const ProjectFileCase &p_case, std::ostream *p_stream) {
    *p_stream << p_case.name;
}

// One test per text, so a broken case is reported by its name and doesn't hide the others.
class ProjectFile : public ::testing::TestWithParam<ProjectFileCase> {};

TEST_P(ProjectFile, ReadsSettingsAsTheEngineWritesThem) {
    const ProjectFileCase &c = GetParam();
    // Filled beforehand on purpose: a good file has to replace this entry, and a broken one has to
    // leave it as the only entry.
    std::vector<std::pair<std::string, Value>> read = {{"left over", Value(1)}};
    const std::string error =
        orvane::engine::internal::parse_project_settings(c.text, "project.godot", &read);
    // A case with an error text expects a refusal; its settings are not looked at.
    if (*c.error != '\0') {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message has to name the file it was given, not just the place in it.
        EXPECT_NE(error.find("project.godot"), std::string::npos) << error;
        EXPECT_EQ(read.size(), 1u);  // nothing taken from a broken file
        return;
    }
    EXPECT_EQ(error, "");
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto &entry : read) {
        got.emplace_back(entry.first,
                         Value::type_name(entry.second.type()) + " " + entry.second.stringify());
    }
    // Order counts: the settings come in the order of the file.
    EXPECT_EQ(got, c.settings);
}

const ProjectFileCase kProjectFiles[] = {
    {"godot_layout",
     "; Engine configuration file.\n; comment\n\nconfig_version=5\n\n[application]\n\n"
     "config/name=\"Orvane\"\nconfig/features=PackedStringArray(\"4.4\", \"Forward Plus\")\n\n"
     "[orvane_vm]\n\nrun_all/step_limit=1000\n",
     {{"application/config/name", "String Orvane"},
      {"application/config/features", "PackedStringArray [\"4.4\", \"Forward Plus\"]"},
      {"orvane_vm/run_all/step_limit", "int 1000"}},
     ""},
    {"scalars",
     "top=1\n[s]\na=-9223372036854775808\nb=true\nc=false\nd=2.5\ne=1e3\nf=null\n"
     "g=&\"name\"\nh=\"a \\\"quoted\\\" \\\\ \\u00e9\\n\" ; trailing comment\n",
     {{"top", "int 1"},
      {"s/a", "int -9223372036854775808"},
      {"s/b", "bool true"},
      {"s/c", "bool false"},
      {"s/d", "float 2.5"},
      {"s/e", "float 1000.0"},
      {"s/f", "Nil <null>"},
      {"s/g", "StringName name"},
      {"s/h", "String a \"quoted\" \\ \xc3\xa9\n"}},
     ""},
    {"other_kinds_are_passed_over",
     "[display]\nwindow/size=Vector2i(1280, 720)\n[input]\nui_accept={\n\"deadzone\": 0.5,\n"
     "\"events\": [Object(InputEventKey,\"keycode\":4194309)]\n}\nafter=[1, 2,\n 3]\nlast=3\n",
     {{"input/last", "int 3"}},
     ""},
    {"multi_line_text",
     "[a]\nt=\"one\ntwo\"\nn=2\n",
     {{"a/t", "String one\ntwo"}, {"a/n", "int 2"}},
     ""},
    {"unclosed_section", "[orvane_vm\nx=1\n", {}, "line 1"},
    {"no_equals", "[a]\njust words\n", {}, "line 2: expected key=value"},
    {"unclosed_text", "[a]\nt=\"never ends\n", {}, "line 2"},
    {"unknown_word", "[a]\nx=maybe\n", {}, "'maybe' is not a value"},
    {"too_large", "[a]\nx=99999999999999999999\n", {}, "line 2"},
};

// Makes one test out of each entry of the table, so a new case needs nothing but a new row.
INSTANTIATE_TEST_SUITE_P(Texts, ProjectFile, ::testing::ValuesIn(kProjectFiles),
                         [](const ::testing::TestParamInfo<ProjectFileCase> &p_info) {
                             return std::string(p_info.param.name);
                         });

// A project folder with a project.godot and the probe library's .gdextension file.
class ProjectFolder {
public:
    explicit ProjectFolder(const std::string &p_project_godot) {
        // The process id and the test's name keep runs side by side apart. Two of these in one
        // test would share a path, and the second would wipe the first.
        path_ = fs::temp_directory_path() /
                ("orvane_project_settings_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(path_);
        fs::create_directories(path_ / "addons" / "probe");
        // The stream is a temporary and is closed at the end of the statement, so the text is on
        // disk before an engine reads it. Binary mode keeps the line ends as given.
        std::ofstream(path_ / "project.godot", std::ios::binary) << p_project_godot;
        // gdextension() builds on path_, so this has to come after path_ is set and the folders
        // exist.
        std::ofstream(gdextension(), std::ios::binary)
            << "[configuration]\nentry_symbol = \"engine_probe_init\"\n"
               "compatibility_minimum = \"4.4.1\"\n\n[libraries]\n"
            << orvane_test::own_entries(ORVANE_ENGINE_PROBE_LIBRARY);
    }
    // The folder is declared before the Engine in the tests, so it is removed after the Engine is
    // gone.
    ~ProjectFolder() { fs::remove_all(path_); }
    std::string gdextension() const {
        // Two folders below project.godot, so loading has to find the project above the
        // .gdextension file.
        return (path_ / "addons" / "probe" / "probe.gdextension").string();
    }

private:
    fs::path path_;
};

// Checks which source wins: a preset and a setting made before the load both stand against the
// file, and the file fills in the rest.
TEST(ProjectSettingsEngine, LoadingFromAProjectReadsItsProjectGodot) {
    const ProjectFolder project(
        "config_version=5\n\n[application]\nconfig/name=\"Orvane\"\n\n[orvane_vm]\n\n"
        "run_all/step_limit=1000\nrun_all/verbose=true\n");
    EngineOptions options;
    // The file says true for the same name, so reading false later shows that the preset was kept.
    options.project_settings["orvane_vm/run_all/verbose"] = Value(false);  // a preset wins
    Engine engine(options);
    // Set after construction but before the load, which is when project.godot is read.
    engine.set_project_setting("application/config/name", Value::string("set before"));
    ASSERT_TRUE(engine.load(project.gdextension()));
    // Neither preset nor set before, so this one comes from the file.
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/step_limit"), Value(int64_t(1000)));
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/verbose"), Value(false));
    EXPECT_EQ(engine.project_setting("application/config/name").as_string(), "set before");
    EXPECT_FALSE(engine.has_project_setting("config_version"));
    // Read once: a setting erased later does not come back with the next load.
    engine.set_project_setting("orvane_vm/run_all/step_limit", Value());
    // Only one extension is loaded, so the front one is the probe; it has to go before the same
    // file can be loaded afresh.
    engine.unload(engine.extensions().front());
    ASSERT_TRUE(engine.load(project.gdextension()));
    // The file still holds 1000, so a second reading would bring the setting back.
    EXPECT_FALSE(engine.has_project_setting("orvane_vm/run_all/step_limit"));
    EXPECT_TRUE(engine.error_lines().empty());
}

TEST(ProjectSettingsEngine, ABrokenProjectGodotIsReportedAndTheLibraryStillLoads) {
    const ProjectFolder project("[orvane_vm]\nrun_all/step_limit=\n");
    Engine engine;
    // A broken project file is no reason to refuse the library; the load itself has to succeed.
    ASSERT_TRUE(engine.load(project.gdextension()));
    EXPECT_FALSE(engine.has_project_setting("orvane_vm/run_all/step_limit"));
    // Asserted, because the next check reads the first line and needs it to exist.
    ASSERT_EQ(engine.error_lines().size(), 1u);
    // The quote after the file name closes the path in the message, so the match covers the end of
    // the path, the line number and the reason together.
    EXPECT_NE(engine.error_lines()[0].find("project.godot': line 2: a key without a value"),
              std::string::npos)
        << engine.error_lines()[0];
}

}  // namespace
