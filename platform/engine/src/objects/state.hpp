// The host's inner state: engines, their extensions and class databases, and engine objects.
#pragma once

#include <orvane_engine/engine.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace orvane {
namespace engine {

// The engine object behind a GDExtensionObjectPtr: an engine "Object" or "RefCounted", with the
// extension instance attached to it (object_set_instance) and the instance bindings of libraries.
struct EngineObject {
    Engine::Impl *engine = nullptr;  // the engine that constructed it
    uint64_t id = 0;                 // instance id, unique in the process
    std::string engine_class;        // "Object" or "RefCounted"
    std::string class_name;          // the class it reports (extension class once set)
    bool ref_counted = false;

    // RefCounted: the count starts at 1; the first init_ref takes that reference over.
    std::atomic<int32_t> refcount{1};
    std::atomic<int32_t> refcount_init{1};

    // The extension instance attached with object_set_instance.
    bool has_instance = false;
    GDExtensionClassInstancePtr instance = nullptr;
    void *class_userdata = nullptr;
    GDExtensionClassFreeInstance free_instance = nullptr;
    GDExtensionClassReference reference = nullptr;
    GDExtensionClassUnreference unreference = nullptr;
    GDExtensionClassNotification2 notification = nullptr;
    GDExtensionClassToString to_string = nullptr;
    Extension::Impl *instance_owner = nullptr;

    struct Binding {
        void *token = nullptr;
        void *binding = nullptr;
        GDExtensionInstanceBindingCallbacks callbacks{};
    };
    // Several threads may reach one object's bindings (an engine singleton): locked, as in the
    // engine; recursive, because binding callbacks may come back for the object's bindings.
    std::recursive_mutex bindings_mutex;
    std::vector<Binding> bindings;

    // Instance handles of a plain (not reference-counted) object: freed with the last one.
    uint32_t handles = 0;
    bool destroying = false;
};

struct Extension::Impl {
    Engine::Impl *engine = nullptr;
    Extension *self = nullptr;
    std::string gdextension_path;
    std::string library_path;
    std::string entry_symbol;
    Version compatibility_minimum;
    void *handle = nullptr;  // dlopen handle; nullptr for an in-process library
    GDExtensionInitialization initialization{};
    int current_level = -1;

    // Takes the current level down (nothing when none is up).
    void take_level_down() noexcept;
};

// A class of the database: the engine's own ("Object", "RefCounted") have no owner.
struct ClassEntry {
    ClassInfo info;
    Extension::Impl *owner = nullptr;
    struct Constant {
        std::string enum_name;
        std::string name;
        int64_t value = 0;
        bool is_bitfield = false;
    };
    std::vector<Constant> constants;
    std::vector<PropertyInfo> properties;
    std::vector<std::string> signals;
    std::vector<std::string> virtual_methods;
};

struct Engine::Impl {
    Engine *self = nullptr;
    EngineOptions options;
    std::string version_string;

    std::vector<Extension *> extensions;  // load order
    std::map<std::string, ClassEntry> classes;
    std::vector<std::string> extension_class_order;

    // Project settings (ProjectSettings): options().project_settings, then what project.godot
    // files and the extensions set. The singleton object lives as long as the engine.
    struct Setting {
        Value value;
        uint64_t order = 0;  // when it was first set: its place in the property list
        Value initial;       // set_initial_value's (NIL: none)
        bool basic = false;  // set_as_basic
    };
    mutable std::mutex settings_mutex;
    std::map<std::string, Setting> settings;
    uint64_t next_setting_order = 0;
    // add_property_info's descriptions by setting name; kept when the setting is erased, as the
    // engine keeps them.
    std::map<std::string, PropertyInfo> setting_descriptions;
    std::set<std::string> project_files_read;
    EngineObject *project_settings = nullptr;

    // Set once an allocation failed while this engine was in charge (Engine::ran_out_of_memory).
    std::atomic<bool> out_of_memory{false};

    std::mutex capture_mutex;  // interface functions may print from other threads
    std::vector<std::string> printed;
    std::vector<std::string> errors;
    std::vector<std::string> editor_help;

    // Stores the line (and tells the output listener). A line that cannot be stored marks the
    // engine as out of memory instead. Never throws.
    void record(OutputKind p_kind, const std::string &p_line) noexcept;

    bool has_setting(const std::string &p_name) const;
    Value get_setting(const std::string &p_name, const Value &p_default) const;
    void set_setting(const std::string &p_name, const Value &p_value);  // NIL erases
    // ProjectSettings.set_initial_value / set_as_basic / add_property_info on an existing setting
    // (else the engine's error line, and nothing changes). p_value is the initial value itself
    // (the caller duplicates it, as the engine does).
    void set_initial_value(const std::string &p_name, const Value &p_value);
    void set_as_basic(const std::string &p_name, bool p_basic);
    // p_type is the description's type as given (the engine checks its range after the name).
    void add_setting_description(PropertyInfo p_description, int64_t p_type);
    // Fills in the settings not set yet from the project.godot of p_project_folder, once per
    // folder (an unreadable file is reported).
    void read_project_file(const std::string &p_project_folder);
    void error(const std::string &p_description) noexcept {
        try {
            record(OutputKind::Error, "ERROR: " + p_description);
        } catch (...) {
            out_of_memory.store(true);
        }
    }

    ClassEntry *find_entry(const std::string &p_class);
    const MethodInfo *find_method(const std::string &p_class, const std::string &p_method) const;
    bool is_parent_class(const std::string &p_class, const std::string &p_ancestor) const;

    // Frees every live object of this engine whose instance or binding belongs to p_owner.
    void release_objects_of(Extension::Impl *p_owner) noexcept;
    // Frees the live instances of p_class, then drops the class (and its place in
    // extension_class_order). p_class may be the class's own key in classes. Needs no memory.
    void remove_class(const std::string &p_class) noexcept;
};

namespace objects {

// Makes p_engine the engine in charge on this thread for as long as the scope lives.
class ActiveScope {
public:
    explicit ActiveScope(Engine::Impl *p_engine);
    ~ActiveScope();
    ActiveScope(const ActiveScope &) = delete;
    ActiveScope &operator=(const ActiveScope &) = delete;

private:
    Engine::Impl *previous_;
};

// Sets the process's emergency reserve for mem_alloc aside, unless it is there already (a failed
// attempt leaves none; the next Engine tries again).
void set_aside_memory_reserve() noexcept;
// Bytes of the reserve not handed out yet (0 when there is none).
size_t memory_reserve_left() noexcept;

// The engine in charge (see host.hpp), or nullptr.
Engine::Impl *engine_in_charge();
void register_engine(Engine::Impl *p_engine);
void unregister_engine(Engine::Impl *p_engine);
bool engine_alive(const Engine::Impl *p_engine);
// Held around dlopen and dlclose: the loader runs a library's static constructors and destructors
// under its own lock, which hosts on other threads opening or closing the same file cannot see.
std::recursive_mutex &library_mutex();
// True when another extension of any engine still uses the library file p_path.
bool library_in_use(const std::string &p_path);

// Library tokens handed to entries are checked against these before use.
Extension::Impl *find_extension(const void *p_token);
// Registers the token, unless another live extension (of any engine) has the same dlopen handle:
// then nothing is registered and the engine of that extension is returned (only to be compared:
// it may be gone as soon as the call returns).
const Engine::Impl *register_extension(Extension::Impl *p_extension);
void unregister_extension(Extension::Impl *p_extension);

// Engine objects: p_object is checked against the live objects (nullptr if it is none).
EngineObject *find_object(const void *p_object);
EngineObject *find_object_by_id(uint64_t p_id);
std::vector<EngineObject *> objects_of(const Engine::Impl *p_engine);
// The live object of p_engine with the smallest instance id above p_after_id, or nullptr; needs
// no memory, so that freeing goes on when memory is out.
EngineObject *next_object_of(const Engine::Impl *p_engine, uint64_t p_after_id) noexcept;

// A new engine object of p_engine_class ("Object" or "RefCounted"), with a fresh instance id.
EngineObject *construct_object(Engine::Impl *p_engine, const std::string &p_engine_class);
// Frees the object: PREDELETE notification, the extension instance, the bindings, the object.
void destroy_object(EngineObject *p_object) noexcept;

// The engine's reference counting of RefCounted (false for other objects).
bool init_ref(EngineObject *p_object) noexcept;
bool reference(EngineObject *p_object) noexcept;
// True when the last reference went: the caller frees the object.
bool unreference(EngineObject *p_object) noexcept;
int32_t reference_count(const EngineObject *p_object);
// Sends a notification to the extension instance (and its parents, as the extension chains).
void notify(EngineObject *p_object, int32_t p_what, bool p_reversed) noexcept;
// True when the object's class is p_class or inherits from it.
bool object_is_class(const EngineObject *p_object, const std::string &p_class);

// A stable tag per class name (classdb_get_class_tag), and the name behind a tag.
const void *class_tag(const std::string &p_class);
const std::string *class_of_tag(const void *p_tag);

}  // namespace objects
}  // namespace engine
}  // namespace orvane
