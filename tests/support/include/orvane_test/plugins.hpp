// Where the built plug-ins are: the .gdextension files that the engine stand-in loads, for every
// build of the plug-ins. This build makes them against the bundled binding layer; when configured
// with a godot-cpp folder it also makes them against the real godot-cpp, once for each of its
// targets (template_debug and template_release), and every plug-in test runs against each build.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace orvane_test {

// The binding library a build of the plug-ins was made with.
enum class Binding {
    Orvane,         // the bundled binding layer
    GodotCppDebug,  // godot-cpp, template_debug (DEBUG_ENABLED: checks arguments of dynamic calls)
    GodotCppRelease,  // godot-cpp, template_release (no checks of argument counts or types)
};

struct PluginBuild {
    std::string name;  // "orvane", "godot-cpp-debug", "godot-cpp-release"
    Binding binding = Binding::Orvane;
    std::string vm;          // orvane_vm.gdextension
    std::string terrain;     // orvane_terrain.gdextension
    std::string type_probe;  // the test library that registers TypeProbe

    bool is_godot_cpp() const { return binding != Binding::Orvane; }
};

namespace detail {

// A godot-cpp build's .gdextension files for the tests, whose entries both name the library of that
// build's godot-cpp target: the stand-in loads the one entry of its own build type, and each
// build's tests load its own target's library either way (cmake/godot_cpp_build).
inline PluginBuild godot_cpp_build(const char *p_name, Binding p_binding,
                                   const std::string &p_dir) {
    return {p_name, p_binding, p_dir + "/test_plugins/orvane_vm.gdextension",
            p_dir + "/test_plugins/orvane_terrain.gdextension",
            p_dir + "/type_probe/type_probe.gdextension"};
}

}  // namespace detail

// This build's own plug-ins.
inline const PluginBuild &own_build() {
    static const PluginBuild build{"orvane", Binding::Orvane, ORVANE_TEST_VM_GDEXTENSION,
                                   ORVANE_TEST_TERRAIN_GDEXTENSION,
                                   ORVANE_TEST_TYPE_PROBE_GDEXTENSION};
    return build;
}

// Every build of the plug-ins: this build's own first, then the godot-cpp ones if configured.
inline const std::vector<PluginBuild> &plugin_builds() {
    static const std::vector<PluginBuild> builds = [] {
        std::vector<PluginBuild> list{own_build()};
        const std::string debug_dir = ORVANE_TEST_GODOT_CPP_DEBUG_DIR;
        const std::string release_dir = ORVANE_TEST_GODOT_CPP_RELEASE_DIR;
        if (!debug_dir.empty()) {
            list.push_back(
                detail::godot_cpp_build("godot-cpp-debug", Binding::GodotCppDebug, debug_dir));
        }
        if (!release_dir.empty()) {
            list.push_back(detail::godot_cpp_build("godot-cpp-release", Binding::GodotCppRelease,
                                                   release_dir));
        }
        return list;
    }();
    return builds;
}

// A build's name as a test name can hold it ("godot-cpp-debug" -> "godot_cpp_debug").
inline std::string test_name(const PluginBuild &p_build) {
    std::string name = p_build.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// For test listings and failure messages: the build by name, not as a dump of its bytes.
inline void PrintTo(const PluginBuild &p_build, std::ostream *p_out) {
    *p_out << p_build.name;
}

// The first build's, kept for code that loads only this build's plug-ins.
inline const std::string VM_GDEXTENSION = ORVANE_TEST_VM_GDEXTENSION;
inline const std::string TERRAIN_GDEXTENSION = ORVANE_TEST_TERRAIN_GDEXTENSION;

}  // namespace orvane_test
