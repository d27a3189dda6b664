/*
 * Keeps one engine for the whole test executable and opens the binding layer inside it as an
 * in-process library. A global test environment creates the engine, loads the library through its
 * entry function and raises the levels from core to scene, where the stored callback runs if one
 * was set. After the last test it unloads the library before destroying the engine. Tests share
 * that engine through engine() and drain its captured lines with take_errors(), which the fixture
 * base also calls after each test.
 */
#include "layer_engine.hpp"

#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/godot.hpp>

#include <memory>

namespace orvane_binding_test {

namespace {

// Constant-initialised to null, so a static initialiser in another source file can set it at any
// point before main without it being reset afterwards.
void (*scene_initializer)() = nullptr;

void initialize_module(godot::ModuleInitializationLevel p_level) {
    if (p_level == godot::MODULE_INITIALIZATION_LEVEL_SCENE && scene_initializer != nullptr) {
        scene_initializer();
    }
}

void uninitialize_module(godot::ModuleInitializationLevel) {}

// The in-process library's entry, as a plug-in's would be.
GDExtensionBool layer_library_init(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                                   GDExtensionClassLibraryPtr p_library,
                                   GDExtensionInitialization *r_initialization) {
    const godot::GDExtensionBinding::InitObject init_object(p_get_proc_address, p_library,
                                                            r_initialization);
    init_object.register_initializer(initialize_module);
    init_object.register_terminator(uninitialize_module);
    init_object.set_minimum_library_initialization_level(godot::MODULE_INITIALIZATION_LEVEL_SCENE);
    return init_object.init();
}

std::unique_ptr<orvane::engine::Engine> the_engine;
orvane::engine::Extension *the_extension = nullptr;

class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        the_engine = std::make_unique<orvane::engine::Engine>();
        const orvane::engine::LoadResult opened =
            the_engine->open_in_process("binding_layer_tests", &layer_library_init);
        ASSERT_TRUE(opened) << opened.error;
        // Set only once the load succeeded, so TearDown has nothing to unload after a failed one.
        the_extension = opened.extension;
        for (int level = GDEXTENSION_INITIALIZATION_CORE; level <= GDEXTENSION_INITIALIZATION_SCENE;
             ++level) {
            const std::string error =
                the_extension->initialize_level(static_cast<GDExtensionInitializationLevel>(level));
            ASSERT_EQ(error, "");
        }
        EXPECT_EQ(take_errors(), std::vector<std::string>{});
    }

    void TearDown() override {
        if (the_extension != nullptr) {
            the_engine->unload(the_extension);
            the_extension = nullptr;
        }
        // Has to come before the reset: without an engine take_errors() returns an empty list and
        // this check would pass whatever unloading reported.
        EXPECT_EQ(take_errors(), std::vector<std::string>{});
        the_engine.reset();
    }
};

// Registered before main runs the tests.
const bool environment_added = [] {
    ::testing::AddGlobalTestEnvironment(new LayerEnvironment());
    // GoogleTest owns the registered environment and deletes it; the value returned merely lets a
    // namespace-scope constant run the registration.
    return true;
}();

}  // namespace

orvane::engine::Engine &engine() {
    return *the_engine;
}

void set_scene_initializer(void (*p_initializer)()) {
    scene_initializer = p_initializer;
}

std::vector<std::string> take_errors() {
    // Null before the environment's SetUp and after its TearDown; the result is then simply empty.
    if (the_engine == nullptr) {
        return {};
    }
    std::vector<std::string> errors = the_engine->error_lines();
    the_engine->clear_captured();
    return errors;
}

void LayerTest::TearDown() {
    EXPECT_EQ(take_errors(), std::vector<std::string>{});
}

}  // namespace orvane_binding_test
