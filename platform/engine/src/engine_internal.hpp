// The stand-in's inner state, shared by the engine and the interface functions.
#pragma once

#include <orvane_engine/engine.hpp>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace orvane {
namespace engine {

// The engine object behind a GDExtensionObjectPtr.
struct EngineObject {
    Engine::Impl *engine = nullptr;  // nullptr once the engine has gone
    std::string engine_class;        // "Object" or "RefCounted"
    std::string class_name;          // the class it reports (extension class once set)

    // The extension instance attached with object_set_instance, and how to free it.
    bool has_instance = false;
    GDExtensionClassInstancePtr instance = nullptr;
    void *class_userdata = nullptr;
    GDExtensionClassFreeInstance free_instance = nullptr;
    GDExtensionClassReference reference = nullptr;
    GDExtensionClassUnreference unreference = nullptr;
    Extension::Impl *instance_owner = nullptr;

    struct Binding {
        void *token = nullptr;
        void *binding = nullptr;
        GDExtensionInstanceBindingCallbacks callbacks{};
    };
    std::vector<Binding> bindings;

    uint32_t handles = 0;     // Instance handles referring to it
    bool destroying = false;  // being destroyed right now
    bool destroyed = false;   // instance and bindings are gone; only handles keep the struct
};

struct Extension::Impl {
    Engine::Impl *engine = nullptr;
    Extension *self = nullptr;
    std::string gdextension_path;
    std::string library_path;
    std::string entry_symbol;
    Version compatibility_minimum;
    void *handle = nullptr;  // dlopen handle
    GDExtensionInitialization initialization{};
    int current_level = -1;
};

struct ClassEntry {
    ClassInfo info;
    Extension::Impl *owner = nullptr;  // nullptr for the engine's own classes
};

struct Engine::Impl {
    Engine *self = nullptr;
    EngineOptions options;
    std::string version_string;

    std::vector<Extension *> extensions;  // load order
    std::map<std::string, ClassEntry> classes;
    std::vector<std::string> extension_class_order;
    std::unordered_set<EngineObject *> objects;

    std::vector<std::string> printed;
    std::vector<std::string> errors;
    std::vector<std::string> editor_help;

    void record(OutputKind p_kind, const std::string &p_line);
    void error(const std::string &p_description) {
        record(OutputKind::Error, "ERROR: " + p_description);
    }

    ClassEntry *find_entry(const std::string &p_class);
    const MethodInfo *find_method(const std::string &p_class, const std::string &p_method) const;

    EngineObject *new_object(const std::string &p_engine_class);
    // Frees the extension instance and the instance bindings (once); the struct stays.
    void release(EngineObject *p_object);
    // release(), then deletes the struct unless handles still refer to it.
    void destroy(EngineObject *p_object);
    // Frees every object whose instance or binding belongs to p_owner (at unload).
    void release_objects_of(Extension::Impl *p_owner);
    void remove_class(const std::string &p_class);
};

namespace internal {

// Makes p_engine the engine that interface functions without an object or library argument act
// on, for as long as the scope lives.
class ActiveScope {
public:
    explicit ActiveScope(Engine::Impl *p_engine);
    ~ActiveScope();
    ActiveScope(const ActiveScope &) = delete;
    ActiveScope &operator=(const ActiveScope &) = delete;

private:
    Engine::Impl *previous_;
};

// The engine in charge (see engine.hpp), or nullptr.
Engine::Impl *current_engine();
void register_engine(Engine::Impl *p_engine);
const std::vector<Engine::Impl *> &engines_alive();
void unregister_engine(Engine::Impl *p_engine);

// Library tokens handed to entries, and engine objects, are checked against these before use.
Extension::Impl *find_extension(const void *p_token);
void register_extension(Extension::Impl *p_extension);
void unregister_extension(Extension::Impl *p_extension);
EngineObject *find_object(const void *p_object);

std::string to_std(const godot::String &p_text);
std::string to_std_name(const void *p_string_name);  // "" for nullptr
std::string to_std_string(const void *p_string);     // "" for nullptr
godot::String to_godot(const std::string &p_text);
std::string type_name(GDExtensionVariantType p_type);

}  // namespace internal
}  // namespace engine
}  // namespace orvane
