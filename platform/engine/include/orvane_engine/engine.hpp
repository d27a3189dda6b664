// A small stand-in for the engine side of GDExtension.
//
// It loads extension libraries through their `.gdextension` files the way the engine does, hands
// them its own `get_proc_address`, brings their initialisation levels up and down, keeps a class
// database of what they register, creates instances of registered classes and calls their methods,
// both as dynamic calls with Variant arguments and as typed pointer calls.
//
// Engine values (String, StringName, Variant, Array, Dictionary, the packed arrays, objects) are
// the stand-in's own, with layouts private to it; an extension sees opaque storage of the engine's
// sizes and reaches values only through interface functions and the function pointers it looks
// up by name and hash, as in the engine. Callers of this header see values as
// orvane::engine::Value. Pointer-call slots: INT -> int64_t, FLOAT -> double, BOOL -> one byte,
// OBJECT -> an object pointer, other builtins -> the engine value itself, "any value" -> an engine
// Variant.
//
// Nothing here throws or aborts on bad input: every failure is a message (a returned error text, or
// a line in error_lines() when an extension misuses the interface). Running out of memory is no
// exception either: loading, calls and unloading end with an error ("... out of memory") and
// ran_out_of_memory() turns true; unload() and the destructor never throw.
//
// Memory handed to extensions (mem_alloc, mem_realloc) comes from malloc. When malloc refuses,
// a block is served from an emergency reserve instead (kept once per process, set aside by the
// first Engine, shared by all and never refilled; see emergency_reserve_bytes) and the engine in
// charge is marked as out of memory, because extensions built with godot-cpp construct into
// what mem_alloc returns without looking. Beyond the reserve, mem_alloc answers nullptr.
//
// Threads: an Engine and everything it hands out is used from one thread at a time; several
// Engines may live at once, on different threads (what they share is locked). Interface
// functions that carry no object or library argument (print, print_error, get_godot_version,
// mem_*, editor help) act on the Engine that is calling into the extension at that moment, or,
// outside such a call, on the most recently created Engine that is still alive (with none, on
// the standard streams).
#pragma once

#include <gdextension_interface.h>
#include <orvane_engine/value.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {
namespace engine {

class Engine;
struct EngineObject;  // the engine object behind a GDExtensionObjectPtr (opaque)

// An engine version, as get_godot_version reports it.
struct Version {
    uint32_t major = 4;
    uint32_t minor = 4;
    uint32_t patch = 1;

    // "4.4.1"
    std::string to_string() const;
    // Parses "4", "4.1" or "4.4.1" (missing parts are 0). Returns false, leaving *r_version
    // alone, for anything else.
    static bool parse(const std::string &p_text, Version *r_version);

    friend bool operator<(const Version &a, const Version &b) {
        if (a.major != b.major) {
            return a.major < b.major;
        }
        if (a.minor != b.minor) {
            return a.minor < b.minor;
        }
        return a.patch < b.patch;
    }
    friend bool operator==(const Version &a, const Version &b) {
        return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
    }
};

// Which [libraries] entry of a .gdextension file is used: "debug" or "release" tag.
enum class LibraryTarget { Debug, Release };

// The default target: Debug in a Debug build of the stand-in, Release otherwise.
LibraryTarget default_library_target();

enum class OutputKind {
    Print,       // a line from the print utility
    Error,       // a line from print_error ("ERROR: <description>")
    EditorHelp,  // documentation XML handed to the editor help
};

struct EngineOptions {
    // Reported by get_godot_version and compared with compatibility_minimum.
    Version version;
    // Act as the editor: also bring level 3 (editor) up, and add the "editor" feature tag.
    bool editor = false;
    // Interface functions that get_proc_address pretends not to have (it returns nullptr).
    std::set<std::string> withheld_functions;
    // The folder that res:// paths are relative to. Empty: the nearest folder at or above the
    // .gdextension file that holds a project.godot, or else the .gdextension file's own folder.
    std::string project_folder;
    // The [libraries] entry to use (the "debug" or "release" feature tag).
    LibraryTarget target = default_library_target();
    // Called for every captured line as it happens (for example to echo it); may be empty.
    std::function<void(OutputKind, const std::string &)> output_listener;
    // As the engine's --verbose: when the last Engine of the process goes (its extensions
    // unloaded), every StringName still held beyond its static references is printed as the
    // engine prints it at exit, "Orphan StringName: NAME (static: S, total: T)", then
    // "StringName: N unclaimed string names at exit." (through output_listener: the Engine is
    // gone by then). Names that the embedding program still holds count as well.
    bool verbose = false;
    // Project settings in place from the start, as a project.godot would give them: full names
    // ("orvane_vm/run_all/step_limit") and their values (a NIL value sets nothing). A setting
    // given here wins over the same setting in a project.godot read later.
    std::map<std::string, Value> project_settings;
};

// A property (argument or return value) as registered, in plain C++ types (UTF-8 texts).
struct PropertyInfo {
    GDExtensionVariantType type = GDEXTENSION_VARIANT_TYPE_NIL;
    std::string name;
    std::string class_name;
    uint32_t hint = 0;
    std::string hint_string;
    uint32_t usage = 0;
};

// One method as registered with classdb_register_extension_class_method.
struct MethodInfo {
    std::string name;
    uint32_t flags = 0;  // GDExtensionClassMethodFlags bits
    bool has_return = false;
    PropertyInfo return_info;  // meaningful only when has_return
    GDExtensionClassMethodArgumentMetadata return_metadata =
        GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    std::vector<PropertyInfo> arguments;
    std::vector<GDExtensionClassMethodArgumentMetadata> argument_metadata;
    std::vector<Value> default_arguments;

    // What the extension handed over for calling it.
    void *method_userdata = nullptr;
    GDExtensionClassMethodCall call_func = nullptr;
    GDExtensionClassMethodPtrCall ptrcall_func = nullptr;
};

// One class of the class database. The engine's own "Object" and "RefCounted" are in it as well
// (with no extension and no methods).
struct ClassInfo {
    std::string name;
    std::string parent;  // empty for "Object"
    bool is_extension = false;
    bool is_virtual = false;
    bool is_abstract = false;
    bool is_exposed = false;
    bool is_runtime = false;
    std::string icon_path;
    std::vector<MethodInfo> methods;  // in registration order

    // The creation info the extension registered (function pointers and class_userdata; the
    // icon_path pointer is not kept, see icon_path above).
    GDExtensionClassCreationInfo4 creation_info{};

    const MethodInfo *find_method(const std::string &p_name) const;
};

// A handle on an engine object (an instance of a registered class, or a plain Object /
// RefCounted), counted as the engine counts: a handle on a RefCounted object holds one engine
// reference (as a Ref does; copies take another), and the object is freed when its last reference
// goes, whoever holds it (handles, Values, the extension's own Refs). A plain Object is freed with
// its last handle. Freeing runs the extension's free_instance_func, then its instance bindings'
// free callbacks. A default-constructed Instance is null.
class Instance {
public:
    Instance() = default;
    Instance(const Instance &p_other);
    Instance(Instance &&p_other) noexcept;
    Instance &operator=(const Instance &p_other);
    Instance &operator=(Instance &&p_other) noexcept;
    ~Instance();

    bool is_null() const { return id_ == 0; }
    explicit operator bool() const { return id_ != 0; }

    // True while the object exists. False for a null handle, and after the object was freed
    // behind the handle's back (its class unregistered, object_destroy, unload, engine gone).
    bool is_alive() const;
    // The class the object reports: the extension class set by object_set_instance, or the
    // engine class it was constructed as (the last one seen once it is gone). Empty when null.
    std::string get_class() const;
    // True when the object's class is p_class or inherits from it (e.g. "RefCounted", "Object").
    bool is_class(const std::string &p_class) const;
    bool is_ref_counted() const { return is_class("RefCounted"); }
    // The engine's reference count of a RefCounted object; the number of handles of another
    // object; 0 when null or gone.
    uint32_t reference_count() const;
    // The object's instance id (0 when null).
    uint64_t instance_id() const { return id_; }

    // The engine object pointer, as extensions see it (nullptr when null or gone).
    GDExtensionObjectPtr object_ptr() const;
    // The extension's instance pointer (the one given to object_set_instance), or nullptr.
    GDExtensionClassInstancePtr instance_ptr() const;
    // An OBJECT value referring to the object (a RefCounted one is referenced while it does).
    Value to_value() const;

private:
    friend class Engine;
    explicit Instance(EngineObject *p_object) noexcept;  // takes one reference
    EngineObject *live() const;  // the object while its id is alive, or nullptr
    void release();

    EngineObject *object_ = nullptr;  // meaningful only while id_ is alive
    uint64_t id_ = 0;
    std::string class_name_;
};

// Result of a dynamic or typed call.
struct CallResult {
    Value value;  // the returned value (NIL when there is none, or on a refused call)
    GDExtensionCallError error{GDEXTENSION_CALL_OK, 0, 0};
    std::string message;  // empty when error.error is GDEXTENSION_CALL_OK

    bool ok() const { return error.error == GDEXTENSION_CALL_OK; }
};

// Result of the typed pointer-call helper.
template <typename R>
struct TypedResult {
    using value_type = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
    value_type value{};
    std::string error;  // empty on success

    bool ok() const { return error.empty(); }
};

// The engine's text for a call error, e.g.
//   "'OrvaneVirtualMachine::get_registers': Method expected 0 arguments, but called with 1"
//   "'OrvaneVirtualMachine::set_registers': Cannot convert argument 1 from String to int"
//   "'OrvaneVirtualMachine::run': Method not found"
// ("'<method>': Instance is null" when p_class is empty: no object), which the engine's
// Object.callv prints as "Error calling method from 'callv': <text>.". p_method may be nullptr
// (unknown method) and is not used by the text; p_argument_types are the types of the arguments
// that were passed (their count, and the type of the argument an INVALID_ARGUMENT names).
// Returns "" for GDEXTENSION_CALL_OK.
std::string describe_call_error(const GDExtensionCallError &p_error, const std::string &p_class,
                                const std::string &p_method_name, const MethodInfo *p_method,
                                const std::vector<GDExtensionVariantType> &p_argument_types);

// One loaded extension library. Owned by its Engine; valid until Engine::unload or the Engine's
// destruction.
class Extension {
public:
    Extension(const Extension &) = delete;
    Extension &operator=(const Extension &) = delete;

    const std::string &gdextension_path() const;
    const std::string &library_path() const;
    const std::string &entry_symbol() const;
    Version compatibility_minimum() const;
    // What the entry put into the initialisation record.
    GDExtensionInitializationLevel minimum_level() const;
    // The highest level brought up so far, or -1 when none is.
    int current_level() const;
    // The token handed to the entry as its library pointer.
    GDExtensionClassLibraryPtr library_token() const;

    // Brings the next level up: p_level must be current_level() + 1 (levels 0 to 3; level 3 may
    // be brought up by hand even when not acting as the editor). Returns "" or an error message.
    std::string initialize_level(GDExtensionInitializationLevel p_level);
    // Takes the current level down: p_level must be current_level(). Returns "" or an error.
    std::string deinitialize_level(GDExtensionInitializationLevel p_level);

    struct Impl;  // internal

private:
    friend class Engine;
    explicit Extension(std::unique_ptr<Impl> p_impl);
    ~Extension();
    std::unique_ptr<Impl> impl_;
};

// Outcome of Engine::open / Engine::load.
struct LoadResult {
    Extension *extension = nullptr;  // nullptr on failure
    std::string error;               // empty on success

    explicit operator bool() const { return extension != nullptr; }
};

class Engine {
public:
    // The size of the process's emergency reserve for mem_alloc / mem_realloc (4 MiB).
    static constexpr size_t emergency_reserve_bytes = size_t(4) << 20;

    explicit Engine(EngineOptions p_options = EngineOptions());
    // Unloads every extension still loaded, last loaded first.
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    const EngineOptions &options() const;

    // Reads the .gdextension file, refuses an engine older than its compatibility_minimum,
    // opens the library of its [libraries] entry for linux x86_64 (debug or release after
    // options().target), finds the entry symbol and calls it. No level is brought up yet. On
    // failure nothing stays loaded and the error says what went wrong (missing or malformed
    // file, no entry_symbol, no matching [libraries] entry, library missing or not loadable,
    // symbol missing, entry returning 0, the library loaded already by this or another live
    // Engine of the process, a file larger than 1 MiB). A load during which memory ran out
    // fails with "Cannot load '<path>': out of memory." and leaves nothing loaded.
    LoadResult open(const std::string &p_gdextension_path);
    // open(), then brings levels 0 to 2 up (3 as well when acting as the editor).
    LoadResult load(const std::string &p_gdextension_path);
    // Opens a library whose code is already linked into the caller: makes a library token, calls
    // p_entry(get_proc_address, token, &init) as open() calls the entry symbol, and returns its
    // Extension (no level brought up yet). unload() takes the levels down and forgets the token
    // without closing anything. p_name stands for the library in messages and library_path().
    LoadResult open_in_process(const std::string &p_name,
                               GDExtensionInitializationFunction p_entry);
    // Takes the extension's levels down in reverse, frees what is left of its objects, drops
    // classes it failed to unregister (with an error line), then closes the library. Never
    // throws, whatever memory is left.
    void unload(Extension *p_extension) noexcept;
    // The loaded extensions, in load order.
    std::vector<Extension *> extensions() const;

    // Class database.
    bool class_exists(const std::string &p_class) const;
    // nullptr when there is no such class. The pointer is valid until the class database changes.
    const ClassInfo *find_class(const std::string &p_class) const;
    // Names of the registered extension classes, in registration order.
    std::vector<std::string> extension_class_names() const;
    // True when p_class is p_ancestor or inherits from it.
    bool is_parent_class(const std::string &p_class, const std::string &p_ancestor) const;

    // Creates an instance of a registered extension class (through its create_instance_func)
    // or a plain engine "Object" / "RefCounted". Returns a null Instance and sets *r_error
    // (when given) if the class is unknown, abstract or virtual, or creation failed (also when
    // memory ran out meanwhile: "... out of memory.").
    Instance create(const std::string &p_class, std::string *r_error = nullptr);

    // Dynamic call through the method's call_func, with Variant arguments. Unknown methods and
    // null or freed instances are refused here; everything else is left to the extension, which
    // gets the arguments as the engine hands them over: their count unchecked, no registered
    // default value filled in. Its call error is returned with the engine's text for it
    // (describe_call_error). When the host itself has no memory for the call, it is refused with
    // INVALID_METHOD and a message ending "out of memory." (ran_out_of_memory() tells either
    // way).
    CallResult call(const Instance &p_instance, const std::string &p_method,
                    const std::vector<Value> &p_args = {});

    // Pointer call through the method's ptrcall_func. Every argument must have exactly the
    // registered type (any type where the method takes a Variant); it is put into a slot of that
    // type (INT -> int64_t and so on), and the return slot is converted back into a Variant.
    // Mismatches are refused before the call (error INVALID_ARGUMENT / TOO_MANY / TOO_FEW): the
    // engine's pointer call has no count, its callers always hand one argument per parameter.
    CallResult ptrcall(const Instance &p_instance, const std::string &p_method,
                       const std::vector<Value> &p_args = {});

    // Typed pointer call: ptrcall_as<std::string>(vm, "set_registers", 4,
    // std::vector<int32_t>{0, 1}). R is void, bool, an integer type, double, std::string (a
    // String result as UTF-8), std::vector<int32_t> / std::vector<std::string> (packed array
    // results) or Value; integer results are taken from the int64_t slot (use int64_t to see the
    // slot's full value). Arguments convert as Value does, std::string and const char * to a
    // String, std::vector<int32_t> to a PackedInt32Array, Instance to its OBJECT value.
    template <typename R, typename... Args>
    TypedResult<R> ptrcall_as(const Instance &p_instance, const std::string &p_method,
                              const Args &...p_args) {
        TypedResult<R> result;
        CallResult raw = ptrcall(p_instance, p_method, {to_argument(p_args)...});
        if (!raw.ok()) {
            result.error = raw.message;
            return result;
        }
        if constexpr (!std::is_void_v<R>) {
            if constexpr (std::is_same_v<R, Value>) {
                result.value = raw.value;
            } else if constexpr (std::is_same_v<R, bool>) {
                result.value = raw.value.as_bool();
            } else if constexpr (std::is_same_v<R, double>) {
                result.value = raw.value.as_float();
            } else if constexpr (std::is_same_v<R, std::string>) {
                result.value = raw.value.as_string();
            } else if constexpr (std::is_same_v<R, std::vector<int32_t>>) {
                result.value = raw.value.as_int32_array();
            } else if constexpr (std::is_same_v<R, std::vector<std::string>>) {
                result.value = raw.value.as_string_array();
            } else {
                result.value = static_cast<R>(raw.value.as_int());
            }
        }
        return result;
    }

    // Project settings, as the engine's ProjectSettings singleton (global_get_singleton
    // "ProjectSettings", one engine object per Engine) offers them to extensions through
    // has_setting / set_setting / get_setting, and set_initial_value / set_as_basic /
    // add_property_info on a setting that exists (else the engine's error line: "Request for
    // nonexistent project setting: '<name>'."). They start as options().project_settings; when
    // open() loads a library from a project folder with a project.godot, the file's
    // "[section] key=value" entries (integers, floats, bools, null, strings, StringNames and
    // PackedStringArrays) fill in the settings not set yet, named "section/key" ("key" outside a
    // section). Setting NIL erases a setting (its initial value and basic flag with it, not its
    // description); project_setting() gives NIL for one that is absent.
    void set_project_setting(const std::string &p_name, const Value &p_value);
    Value project_setting(const std::string &p_name) const;
    bool has_project_setting(const std::string &p_name) const;
    // The initial value set_initial_value gave a setting (a copy as the engine keeps it); NIL
    // when none was given or the setting is absent.
    Value project_setting_initial_value(const std::string &p_name) const;
    // Every setting as the engine's ProjectSettings.get_property_list() shows it, in the order
    // the settings were first set: its name, the type, hint and hint string add_property_info gave
    // it (else its value's type and no hint), and the usage STORAGE | EDITOR, with
    // EDITOR_BASIC_SETTING for a basic one.
    std::vector<PropertyInfo> project_settings_property_list() const;

    // True once this engine ran out of memory: an allocation of the host failed while this
    // engine was in charge (a value function, the class database, a captured line that could
    // not be stored, mem_alloc serving from the emergency reserve or refusing, a load), or a
    // callback of an extension ended by std::bad_alloc. Sticky: nothing clears it. An embedding
    // program should check it after loading and after each call, and end promptly when it is
    // set: what was computed since may be incomplete (an element not added, a line not stored).
    bool ran_out_of_memory() const noexcept;

    // Captured output.
    const std::vector<std::string> &printed_lines() const;
    const std::vector<std::string> &error_lines() const;  // "ERROR: <description>"
    // Every buffer handed to editor_help_load_xml_from_utf8_chars_and_len, in order.
    const std::vector<std::string> &editor_help_documents() const;
    void clear_captured();

    // The engine's get_proc_address, as handed to entry functions. Looks the name up for the
    // Engine currently in charge (see the top of this file).
    static GDExtensionInterfaceFunctionPtr get_proc_address(const char *p_function_name);

    struct Impl;  // internal

private:
    static Value to_argument(const Value &p_value) { return p_value; }
    static Value to_argument(const Instance &p_value) { return p_value.to_value(); }
    static Value to_argument(const std::string &p_value) { return Value::string(p_value); }
    static Value to_argument(const char *p_value) { return Value::string(p_value); }
    static Value to_argument(const std::vector<int32_t> &p_value) {
        return Value::int32_array(p_value);
    }
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T>, Value> to_argument(const T &p_value) {
        return Value(p_value);
    }

    LoadResult start(std::unique_ptr<Extension::Impl> p_impl,
                     GDExtensionInitializationFunction p_entry);
    Instance create_instance(const std::string &p_class, std::string *r_error);
    CallResult call_method(const Instance &p_instance, const std::string &p_method,
                           const std::vector<Value> &p_args);
    CallResult ptrcall_method(const Instance &p_instance, const std::string &p_method,
                              const std::vector<Value> &p_args);
    LoadResult bring_up(LoadResult p_result);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
}  // namespace orvane
