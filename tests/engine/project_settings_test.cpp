// Project settings: the ProjectSettings singleton as an extension reaches it (global_get_singleton,
// method binds by hash, both call paths), the Engine's own access, presets, and the settings of a
// project's project.godot.
#include "objects/project_file.hpp"
#include "values/variant.hpp"

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
using orvane::engine::Value;

template <typename F>
F fetch(const char *p_name) {
    return reinterpret_cast<F>(Engine::get_proc_address(p_name));
}

GDExtensionObjectPtr singleton() {
    const values::StringName name = values::StringName::from_latin1("ProjectSettings");
    return fetch<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton")(&name);
}

GDExtensionMethodBindPtr bind(const char *p_class, const char *p_method, int64_t p_hash) {
    const values::StringName class_name = values::StringName::from_latin1(p_class);
    const values::StringName method = values::StringName::from_latin1(p_method);
    return fetch<GDExtensionInterfaceClassdbGetMethodBind>("classdb_get_method_bind")(
        &class_name, &method, p_hash);
}

constexpr int64_t kHasSetting = 3927539163;
constexpr int64_t kSetSetting = 402577236;
constexpr int64_t kGetSetting = 223050753;

// has_setting / set_setting / get_setting as an extension calls them, by one of the two paths.
class Settings {
public:
    explicit Settings(bool p_pointer_calls)
        : pointer_(p_pointer_calls),
          object_(singleton()),
          has_(bind("ProjectSettings", "has_setting", kHasSetting)),
          set_(bind("ProjectSettings", "set_setting", kSetSetting)),
          get_(bind("ProjectSettings", "get_setting", kGetSetting)) {}

    bool ready() const {
        return object_ != nullptr && has_ != nullptr && set_ != nullptr && get_ != nullptr;
    }

    bool has(const std::string &p_name) const {
        const values::String name = values::String::from_utf8(p_name);
        if (pointer_) {
            GDExtensionBool result = 2;
            const GDExtensionConstTypePtr args[] = {&name};
            ptrcall()(has_, object_, args, &result);
            return result == 1;
        }
        const values::Variant argument(name);
        return call(has_, {&argument}).booleanize();
    }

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
    static GDExtensionInterfaceObjectMethodBindPtrcall ptrcall() {
        return fetch<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    }

    values::Variant call(GDExtensionMethodBindPtr p_bind,
                         std::vector<const values::Variant *> p_args) const {
        std::vector<GDExtensionConstVariantPtr> args(p_args.begin(), p_args.end());
        alignas(8) unsigned char result_bytes[sizeof(values::Variant)];
        GDExtensionCallError error{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
        fetch<GDExtensionInterfaceObjectMethodBindCall>("object_method_bind_call")(
            p_bind, object_, args.data(), static_cast<GDExtensionInt>(args.size()), result_bytes,
            &error);
        auto *result = std::launder(reinterpret_cast<values::Variant *>(result_bytes));
        EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
        values::Variant copy = *result;
        result->~Variant();
        return copy;
    }

    bool pointer_;
    GDExtensionObjectPtr object_;
    GDExtensionMethodBindPtr has_;
    GDExtensionMethodBindPtr set_;
    GDExtensionMethodBindPtr get_;
};

std::string text(const values::Variant &p_value) {
    return std::string(values::Variant::type_name_c(p_value.get_type())) + " " +
           p_value.stringify().utf8();
}

TEST(ProjectSettingsSingleton, OneEngineObjectOfItsClassPerEngine) {
    Engine first;
    const GDExtensionObjectPtr object = singleton();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(singleton(), object);
    const auto is_class_bind = bind("Object", "is_class", 3927539163);
    const auto ptrcall =
        fetch<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall");
    for (const auto &[name, expected] : std::vector<std::pair<const char *, bool>>{
             {"ProjectSettings", true}, {"Object", true}, {"RefCounted", false}}) {
        const values::String class_name = values::String::from_latin1(name);
        const GDExtensionConstTypePtr args[] = {&class_name};
        GDExtensionBool result = 2;
        ptrcall(is_class_bind, object, args, &result);
        EXPECT_EQ(result, expected ? 1 : 0) << name;
    }
    std::string refused;
    EXPECT_FALSE(first.create("ProjectSettings", &refused));
    EXPECT_NE(refused.find("singleton"), std::string::npos) << refused;
    {
        Engine second;
        EXPECT_NE(singleton(), nullptr);
        EXPECT_NE(singleton(), object);
        EXPECT_TRUE(second.error_lines().empty());
    }
    EXPECT_EQ(singleton(), object);
    EXPECT_TRUE(first.error_lines().empty());
}

class SettingsPaths : public ::testing::TestWithParam<bool> {};

TEST_P(SettingsPaths, SetGetHasAndEraseThroughTheMethodBinds) {
    Engine engine;
    const Settings settings(GetParam());
    ASSERT_TRUE(settings.ready());
    const values::Variant values_to_keep[] = {
        values::Variant(INT64_MAX),
        values::Variant(INT64_MIN),
        values::Variant(true),
        values::Variant(values::String::from_utf8("grüße ✓")),
        values::Variant(values::PackedInt32Array({1, -2, 3})),
    };
    const std::string name = "orvane_vm/run_all/step_limit";
    EXPECT_FALSE(settings.has(name));
    EXPECT_EQ(text(settings.get(name, values::Variant(0))), "int 0");  // the default, typed
    for (const values::Variant &value : values_to_keep) {
        settings.set(name, value);
        EXPECT_TRUE(settings.has(name));
        EXPECT_EQ(text(settings.get(name, values::Variant())), text(value));
        EXPECT_EQ(Value(engine.project_setting(name)).stringify(), value.stringify().utf8());
    }
    // Names are exact.
    for (const char *other : {"Orvane_vm/run_all/step_limit", "orvane_vm/run_all/step_limit ",
                              "orvane_vm/run_all", "orvane_vm/run_all/step_limit/x"}) {
        EXPECT_FALSE(settings.has(other)) << other;
    }
    settings.set(name, values::Variant());  // NIL erases
    EXPECT_FALSE(settings.has(name));
    EXPECT_FALSE(engine.has_project_setting(name));
    EXPECT_EQ(text(settings.get(name, values::Variant(2.5))), "float 2.5");
    EXPECT_TRUE(engine.error_lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPaths, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p_info) {
                             return std::string(p_info.param ? "pointer_call" : "dynamic_call");
                         });

TEST(ProjectSettingsEngine, PresetsAndRunTimeSettingsAreWhatExtensionsSee) {
    EngineOptions options;
    options.project_settings["orvane_vm/run_all/step_limit"] = Value(int64_t(50));
    options.project_settings["ignored"] = Value();  // NIL sets nothing
    Engine engine(options);
    const Settings settings(true);
    ASSERT_TRUE(settings.ready());
    EXPECT_EQ(text(settings.get("orvane_vm/run_all/step_limit", values::Variant())), "int 50");
    EXPECT_FALSE(settings.has("ignored"));
    engine.set_project_setting("application/config/name", Value::string("Orvane"));
    EXPECT_EQ(text(settings.get("application/config/name", values::Variant())), "String Orvane");
    settings.set("orvane_vm/run_all/step_limit", values::Variant(7));
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/step_limit").as_int(), 7);
    engine.set_project_setting("orvane_vm/run_all/step_limit", Value());
    EXPECT_FALSE(settings.has("orvane_vm/run_all/step_limit"));
    EXPECT_TRUE(engine.project_setting("orvane_vm/run_all/step_limit").is_nil());
}

// --- project.godot ---

struct ProjectFileCase {
    const char *name;
    const char *text;
    std::vector<std::pair<std::string, std::string>> settings;  // name, "type text"
    const char *error;                                          // part of the message, or ""
};

void PrintTo(const ProjectFileCase &p_case, std::ostream *p_stream) {
    *p_stream << p_case.name;
}

class ProjectFile : public ::testing::TestWithParam<ProjectFileCase> {};

TEST_P(ProjectFile, ReadsSettingsAsTheEngineWritesThem) {
    const ProjectFileCase &c = GetParam();
    std::vector<std::pair<std::string, Value>> read = {{"left over", Value(1)}};
    const std::string error =
        orvane::engine::internal::parse_project_settings(c.text, "project.godot", &read);
    if (*c.error != '\0') {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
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

INSTANTIATE_TEST_SUITE_P(Texts, ProjectFile, ::testing::ValuesIn(kProjectFiles),
                         [](const ::testing::TestParamInfo<ProjectFileCase> &p_info) {
                             return std::string(p_info.param.name);
                         });

// A project folder with a project.godot and the probe library's .gdextension file.
class ProjectFolder {
public:
    explicit ProjectFolder(const std::string &p_project_godot) {
        path_ = fs::temp_directory_path() /
                ("orvane_project_settings_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_ / "addons" / "probe");
        std::ofstream(path_ / "project.godot", std::ios::binary) << p_project_godot;
        std::ofstream(gdextension(), std::ios::binary)
            << "[configuration]\nentry_symbol = \"engine_probe_init\"\n"
               "compatibility_minimum = \"4.4.1\"\n\n[libraries]\nlinux.debug.x86_64 = \""
            << ORVANE_ENGINE_PROBE_LIBRARY << "\"\nlinux.release.x86_64 = \""
            << ORVANE_ENGINE_PROBE_LIBRARY << "\"\n";
    }
    ~ProjectFolder() { fs::remove_all(path_); }
    std::string gdextension() const { return (path_ / "addons" / "probe" / "probe.gdextension"); }

private:
    fs::path path_;
};

TEST(ProjectSettingsEngine, LoadingFromAProjectReadsItsProjectGodot) {
    const ProjectFolder project(
        "config_version=5\n\n[application]\nconfig/name=\"Orvane\"\n\n[orvane_vm]\n\n"
        "run_all/step_limit=1000\nrun_all/verbose=true\n");
    EngineOptions options;
    options.project_settings["orvane_vm/run_all/verbose"] = Value(false);  // a preset wins
    Engine engine(options);
    engine.set_project_setting("application/config/name", Value::string("set before"));
    ASSERT_TRUE(engine.load(project.gdextension()));
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/step_limit"), Value(int64_t(1000)));
    EXPECT_EQ(engine.project_setting("orvane_vm/run_all/verbose"), Value(false));
    EXPECT_EQ(engine.project_setting("application/config/name").as_string(), "set before");
    EXPECT_FALSE(engine.has_project_setting("config_version"));
    // Read once: a setting erased later does not come back with the next load.
    engine.set_project_setting("orvane_vm/run_all/step_limit", Value());
    engine.unload(engine.extensions().front());
    ASSERT_TRUE(engine.load(project.gdextension()));
    EXPECT_FALSE(engine.has_project_setting("orvane_vm/run_all/step_limit"));
    EXPECT_TRUE(engine.error_lines().empty());
}

TEST(ProjectSettingsEngine, ABrokenProjectGodotIsReportedAndTheLibraryStillLoads) {
    const ProjectFolder project("[orvane_vm]\nrun_all/step_limit=\n");
    Engine engine;
    ASSERT_TRUE(engine.load(project.gdextension()));
    EXPECT_FALSE(engine.has_project_setting("orvane_vm/run_all/step_limit"));
    ASSERT_EQ(engine.error_lines().size(), 1u);
    EXPECT_NE(engine.error_lines()[0].find("project.godot': line 2: a key without a value"),
              std::string::npos)
        << engine.error_lines()[0];
}

}  // namespace
