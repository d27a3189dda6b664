/*
 * Runs GDExtension libraries in this process: it opens a library, takes it up through the
 * initialisation levels, calls the methods of its classes, and takes everything down again. An
 * Engine owns the class table, the objects, the extensions and the captured output, while Instance
 * handles count their holds on an object and the last one frees it. Library functions are called
 * under an ActiveScope, so that code called back without an engine argument finds the right one
 * through current_engine. Teardown order matters: levels, classes, objects, and only then dlclose,
 * because their callbacks live in the library's code.
 */
#include "engine_internal.hpp"
#include "gdextension_config.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <variant>

namespace orvane {
namespace engine {

// --- registries and the engine in charge ---

namespace internal {
namespace {

// A function-local static, built at first use, so it exists however early a caller in another file
// runs. The order is that of registration, and current_engine relies on the newest being last.
std::vector<Engine::Impl *> &engines() {
    static std::vector<Engine::Impl *> list;
    return list;
}

std::unordered_set<Extension::Impl *> &extension_set() {
    static std::unordered_set<Extension::Impl *> set;
    return set;
}

// Per thread: a scope opened on one thread is not seen by another, where current_engine falls back
// to the newest engine unless that thread has a scope too.
thread_local Engine::Impl *t_active = nullptr;

}  // namespace

// Makes p_engine the current one until the scope ends. The earlier value is kept and put back, so
// scopes nest: a call from one engine into a second ends with the first current again.
ActiveScope::ActiveScope(Engine::Impl *p_engine) : previous_(t_active) {
    t_active = p_engine;
}
ActiveScope::~ActiveScope() {
    t_active = previous_;
}

// The engine of the innermost scope on this thread, else the one registered last, else nullptr.
Engine::Impl *current_engine() {
    if (t_active != nullptr) {
        return t_active;
    }
    return engines().empty() ? nullptr : engines().back();
}

void register_engine(Engine::Impl *p_engine) {
    engines().push_back(p_engine);
}

const std::vector<Engine::Impl *> &engines_alive() {
    return engines();
}

void unregister_engine(Engine::Impl *p_engine) {
    auto &list = engines();
    list.erase(std::remove(list.begin(), list.end(), p_engine), list.end());
}

// Only the address is compared and p_token is never read through, so a stale or foreign pointer
// gives nullptr.
Extension::Impl *find_extension(const void *p_token) {
    auto &set = extension_set();
    auto found = set.find(static_cast<Extension::Impl *>(const_cast<void *>(p_token)));
    return found == set.end() ? nullptr : *found;
}

void register_extension(Extension::Impl *p_extension) {
    extension_set().insert(p_extension);
}
void unregister_extension(Extension::Impl *p_extension) {
    extension_set().erase(p_extension);
}

// The address is looked up in the objects of the engines without reading through it. A destroyed
// object that handles still hold is found too, and so is one of another engine; create checks the
// engine itself.
EngineObject *find_object(const void *p_object) {
    auto *object = static_cast<EngineObject *>(const_cast<void *>(p_object));
    for (Engine::Impl *engine : engines()) {
        if (engine->objects.count(object) != 0) {
            return object;
        }
    }
    return nullptr;
}

std::string to_std(const godot::String &p_text) {
    const godot::CharString utf8 = p_text.utf8();
    return std::string(utf8.get_data(), static_cast<size_t>(utf8.length()));
}

std::string to_std_name(const void *p_string_name) {
    if (p_string_name == nullptr) {
        return std::string();
    }
    return to_std(static_cast<const godot::StringName *>(p_string_name)->get_string());
}

std::string to_std_string(const void *p_string) {
    if (p_string == nullptr) {
        return std::string();
    }
    return to_std(*static_cast<const godot::String *>(p_string));
}

godot::String to_godot(const std::string &p_text) {
    return godot::String::utf8(p_text.data(), static_cast<int64_t>(p_text.size()));
}

std::string type_name(GDExtensionVariantType p_type) {
    const std::string name =
        to_std(godot::Variant::get_type_name(static_cast<godot::Variant::Type>(p_type)));
    return name.empty() ? "(unknown type)" : name;
}

}  // namespace internal

using internal::ActiveScope;
using internal::to_godot;
using internal::to_std;

// --- Version ---

std::string Version::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

bool Version::parse(const std::string &p_text, Version *r_version) {
    uint32_t parts[3] = {0, 0, 0};
    size_t count = 0;
    size_t position = 0;
    while (true) {
        if (count == 3 || position >= p_text.size() ||
            !std::isdigit(static_cast<unsigned char>(p_text[position]))) {
            return false;
        }
        uint64_t value = 0;
        while (position < p_text.size() &&
               std::isdigit(static_cast<unsigned char>(p_text[position]))) {
            value = value * 10 + static_cast<uint64_t>(p_text[position] - '0');
            // Tested after each digit, so value is at most UINT32_MAX before the next step and
            // value * 10 + 9 cannot overflow 64 bits.
            if (value > UINT32_MAX) {
                return false;
            }
            ++position;
        }
        parts[count++] = static_cast<uint32_t>(value);
        if (position == p_text.size()) {
            break;
        }
        if (p_text[position] != '.') {
            return false;
        }
        ++position;
    }
    r_version->major = parts[0];
    r_version->minor = parts[1];
    r_version->patch = parts[2];
    return true;
}

LibraryTarget default_library_target() {
#ifdef ORVANE_ENGINE_DEBUG_BUILD
    return LibraryTarget::Debug;
#else
    return LibraryTarget::Release;
#endif
}

const MethodInfo *ClassInfo::find_method(const std::string &p_name) const {
    for (const auto &method : methods) {
        if (method.name == p_name) {
            return &method;
        }
    }
    return nullptr;
}

// --- Engine::Impl ---

void Engine::Impl::record(OutputKind p_kind, const std::string &p_line) {
    switch (p_kind) {
        case OutputKind::Print:
            printed.push_back(p_line);
            break;
        case OutputKind::Error:
            errors.push_back(p_line);
            break;
        case OutputKind::EditorHelp:
            editor_help.push_back(p_line);
            break;
    }
    if (options.output_listener) {
        options.output_listener(p_kind, p_line);
    }
}

ClassEntry *Engine::Impl::find_entry(const std::string &p_class) {
    auto found = classes.find(p_class);
    return found == classes.end() ? nullptr : &found->second;
}

// Looks in the class itself and then in its parents, so the nearest definition wins. The walk ends
// at a name that is not in classes, such as the empty parent of Object.
const MethodInfo *Engine::Impl::find_method(const std::string &p_class,
                                            const std::string &p_method) const {
    std::string name = p_class;
    for (size_t depth = 0; depth <= classes.size(); ++depth) {  // bounded walk up the chain
        auto found = classes.find(name);
        if (found == classes.end()) {
            return nullptr;
        }
        if (const MethodInfo *method = found->second.info.find_method(p_method)) {
            return method;
        }
        name = found->second.info.parent;
    }
    return nullptr;
}

// The object belongs to this engine through objects, and no handle is made for it here. class_name
// starts as the engine class; create later expects it to hold the extension class.
EngineObject *Engine::Impl::new_object(const std::string &p_engine_class) {
    auto *object = new EngineObject();
    object->engine = this;
    object->engine_class = p_engine_class;
    object->class_name = p_engine_class;
    objects.insert(object);
    return object;
}

// Frees what a library attached to the object but keeps the EngineObject itself, since handles may
// still point to it. destroying blocks a second entry while callbacks run, and destroyed blocks
// one after that.
void Engine::Impl::release(EngineObject *p_object) {
    if (p_object->destroyed || p_object->destroying) {
        return;
    }
    p_object->destroying = true;
    ActiveScope scope(this);
    if (p_object->has_instance && p_object->free_instance != nullptr) {
        p_object->free_instance(p_object->class_userdata, p_object->instance);
    }
    // Bindings may be added while callbacks run; take them one at a time.
    while (!p_object->bindings.empty()) {
        // Copied and erased before the callback, which may change the vector and make a reference
        // into it invalid.
        const EngineObject::Binding binding = p_object->bindings.front();
        p_object->bindings.erase(p_object->bindings.begin());
        if (binding.callbacks.free_callback != nullptr) {
            binding.callbacks.free_callback(binding.token, p_object, binding.binding);
        }
    }
    p_object->has_instance = false;
    p_object->instance = nullptr;
    p_object->instance_owner = nullptr;
    p_object->destroyed = true;
    p_object->destroying = false;
}

// Releases the object and deletes it unless handles remain. In that case the last Instance calls
// destroy again: release returns at once because destroyed is set, and with handles at 0 the
// object is deleted.
void Engine::Impl::destroy(EngineObject *p_object) {
    if (p_object->destroying) {
        return;  // already on its way out (a callback destroying its own object)
    }
    release(p_object);
    if (p_object->handles == 0) {
        objects.erase(p_object);
        delete p_object;
    }
}

// Frees the objects whose instance comes from p_owner or that carry one of its bindings, for their
// callbacks point into the library about to be closed. An engine object with only a binding is
// freed too.
void Engine::Impl::release_objects_of(Extension::Impl *p_owner) {
    // Collected first, because destroy takes objects out of the set being walked.
    std::vector<EngineObject *> affected;
    for (EngineObject *object : objects) {
        bool belongs = object->instance_owner == p_owner;
        for (const auto &binding : object->bindings) {
            belongs = belongs || binding.token == p_owner;
        }
        if (belongs && !object->destroyed) {
            affected.push_back(object);
        }
    }
    if (!affected.empty()) {
        error(std::to_string(affected.size()) + " object(s) of '" + p_owner->library_path +
              "' were still alive at unload; freeing them.");
    }
    for (EngineObject *object : affected) {
        destroy(object);
    }
}

// Frees the instances while the class entry is still there, then drops the entry. Only instances
// of exactly this class are taken. p_class must not refer to an element of extension_class_order,
// since the erase moves those strings; unload passes its own copies.
void Engine::Impl::remove_class(const std::string &p_class) {
    std::vector<EngineObject *> alive;
    for (EngineObject *object : objects) {
        if (object->has_instance && !object->destroyed && object->class_name == p_class) {
            alive.push_back(object);
        }
    }
    if (!alive.empty()) {
        error("Class '" + p_class + "' was unregistered while " + std::to_string(alive.size()) +
              " instance(s) of it were alive; freeing them.");
    }
    for (EngineObject *object : alive) {
        destroy(object);
    }
    classes.erase(p_class);
    extension_class_order.erase(
        std::remove(extension_class_order.begin(), extension_class_order.end(), p_class),
        extension_class_order.end());
}

// --- Engine ---

Engine::Engine(EngineOptions p_options) : impl_(new Impl()) {
    impl_->self = this;
    impl_->options = std::move(p_options);
    impl_->version_string =
        "Godot Engine v" + impl_->options.version.to_string() + ".stable.orvane_engine";
    // Both built-in classes are left without an owner, which is how create tells them from a
    // library's classes. Object has no parent and so ends a walk up the chain.
    ClassEntry object;
    object.info.name = "Object";
    impl_->classes.emplace("Object", std::move(object));
    ClassEntry ref_counted;
    ref_counted.info.name = "RefCounted";
    ref_counted.info.parent = "Object";
    impl_->classes.emplace("RefCounted", std::move(ref_counted));
    internal::register_engine(impl_.get());
}

// Unloads the newest extension first; unload takes it out of the list, which ends the loop. The
// engine stays registered until the objects are gone, so that callbacks can still find it and
// them.
Engine::~Engine() {
    while (!impl_->extensions.empty()) {
        unload(impl_->extensions.back());
    }
    // What is left are plain engine objects, and dead objects that handles still refer to.
    const std::vector<EngineObject *> left(impl_->objects.begin(), impl_->objects.end());
    for (EngineObject *object : left) {
        impl_->release(object);
        if (object->handles == 0) {
            delete object;
        } else {
            object->engine = nullptr;  // the last handle deletes it
        }
    }
    impl_->objects.clear();
    internal::unregister_engine(impl_.get());
}

const EngineOptions &Engine::options() const {
    return impl_->options;
}

namespace {

// The errors from index p_start on, joined by spaces: with three lines and p_start 1, the second
// and third. open uses it to add what the entry function reported to its own message.
std::string errors_since(const std::vector<std::string> &p_errors, size_t p_start) {
    std::string text;
    for (size_t i = p_start; i < p_errors.size(); ++i) {
        text += (text.empty() ? "" : " ") + p_errors[i];
    }
    return text;
}

}  // namespace

// Reads the configuration, checks the version, picks and opens the library and calls its entry
// function, but initialises no level. A failure returns a message and no extension, and a library
// opened by then is closed again.
LoadResult Engine::open(const std::string &p_gdextension_path) {
    LoadResult result;
    internal::GDExtensionConfig config;
    result.error = internal::read_gdextension_file(p_gdextension_path, &config);
    if (!result.error.empty()) {
        return result;
    }
    const Version &version = impl_->options.version;
    // Both limits are inclusive: a version equal to the minimum or the maximum passes.
    if (version < config.compatibility_minimum) {
        result.error =
            "'" + p_gdextension_path + "' needs Godot " + config.compatibility_minimum.to_string() +
            " or later (compatibility_minimum), but this engine is " + version.to_string() + ".";
        return result;
    }
    if (config.has_compatibility_maximum && config.compatibility_maximum < version) {
        result.error = "'" + p_gdextension_path + "' supports Godot up to " +
                       config.compatibility_maximum.to_string() +
                       " (compatibility_maximum), but this engine is " + version.to_string() + ".";
        return result;
    }
    const bool debug = impl_->options.target == LibraryTarget::Debug;
    std::string library;
    if (!internal::select_library(
            config, internal::platform_features(impl_->options.target, impl_->options.editor),
            &library)) {
        result.error = "'" + p_gdextension_path + "': no [libraries] entry for linux.x86_64 (" +
                       (debug ? "debug" : "release") + ").";
        return result;
    }
    const std::string project = impl_->options.project_folder.empty()
                                    ? internal::find_project_folder(p_gdextension_path)
                                    : impl_->options.project_folder;
    const std::string library_path =
        internal::resolve_library_path(library, p_gdextension_path, project);
    if (access(library_path.c_str(), F_OK) != 0) {
        result.error =
            "'" + p_gdextension_path + "': library file '" + library_path + "' does not exist.";
        return result;
    }

    // RTLD_NOW makes an unresolved function fail here with a message, not later in the middle of a
    // call. RTLD_LOCAL keeps this library's symbols from resolving those of libraries opened
    // later.
    void *handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *reason = dlerror();
        result.error = "Cannot open library '" + library_path +
                       "': " + (reason != nullptr ? reason : "unknown error") + ".";
        return result;
    }
    dlerror();
    void *symbol = dlsym(handle, config.entry_symbol.c_str());
    if (symbol == nullptr) {
        // No Extension exists yet, so unload cannot close the handle; this branch has to.
        dlclose(handle);
        result.error =
            "Entry symbol '" + config.entry_symbol + "' not found in '" + library_path + "'.";
        return result;
    }

    // The extension must be complete and registered before the entry function runs, because raw is
    // the token the library gets and may hand back at once, and find_extension has to know it.
    auto impl = std::make_unique<Extension::Impl>();
    impl->engine = impl_.get();
    impl->gdextension_path = p_gdextension_path;
    impl->library_path = library_path;
    impl->entry_symbol = config.entry_symbol;
    impl->compatibility_minimum = config.compatibility_minimum;
    impl->handle = handle;
    Extension::Impl *raw = impl.get();
    auto *extension = new Extension(std::move(impl));
    raw->self = extension;
    internal::register_extension(raw);
    impl_->extensions.push_back(extension);

    GDExtensionInitializationFunction entry = nullptr;
    static_assert(sizeof(entry) == sizeof(symbol), "function and data pointers differ in size");
    // Copies the address as bytes, as C++ does not promise a cast from an object pointer to a
    // function pointer; the static_assert makes sure the sizes agree.
    std::memcpy(&entry, &symbol, sizeof(entry));
    const size_t errors_before = impl_->errors.size();
    GDExtensionBool ready = 0;
    {
        ActiveScope scope(impl_.get());
        ready = entry(&Engine::get_proc_address, raw, &raw->initialization);
    }
    if (ready == 0 || raw->initialization.initialize == nullptr ||
        raw->initialization.deinitialize == nullptr) {
        const std::string printed = errors_since(impl_->errors, errors_before);
        result.error = "Entry function '" + config.entry_symbol + "' of '" + library_path + "' " +
                       (ready == 0 ? "returned 0: the library refused to load."
                                   : "returned 1 without initialize/deinitialize functions.") +
                       (printed.empty() ? std::string() : " " + printed);
        // Clears what a refusing library may have filled in only partly, so unload cannot call it.
        raw->initialization = GDExtensionInitialization{};
        unload(extension);
        return result;
    }
    result.extension = extension;
    return result;
}

// Opens the library and initialises levels 0 to 2 (scene), or to 3 (editor) when the options ask
// for the editor, one by one as initialize_level demands.
LoadResult Engine::load(const std::string &p_gdextension_path) {
    LoadResult result = open(p_gdextension_path);
    if (!result) {
        return result;
    }
    const int top = impl_->options.editor ? GDEXTENSION_INITIALIZATION_EDITOR
                                          : GDEXTENSION_INITIALIZATION_SCENE;
    for (int level = 0; level <= top; ++level) {
        const std::string error =
            result.extension->initialize_level(static_cast<GDExtensionInitializationLevel>(level));
        if (!error.empty()) {
            // unload takes down the levels reached so far and deletes the extension, so the
            // pointer in the result has to be cleared.
            unload(result.extension);
            result.extension = nullptr;
            result.error = error;
            return result;
        }
    }
    return result;
}

// Takes the extension down in an order that keeps its code loaded for as long as a callback may
// need it: levels, classes, objects, the two registries, dlclose. p_extension is deleted at the
// end and must not be used afterwards.
void Engine::unload(Extension *p_extension) {
    auto found = std::find(impl_->extensions.begin(), impl_->extensions.end(), p_extension);
    if (found == impl_->extensions.end()) {
        impl_->error("unload: not an extension of this engine.");
        return;
    }
    Extension::Impl *ext = p_extension->impl_.get();
    // deinitialize_level lowers current_level by one each time, also without a deinitialize
    // function, so this ends at -1. From level 2 it runs 2, 1, 0.
    while (ext->current_level >= 0) {
        p_extension->deinitialize_level(
            static_cast<GDExtensionInitializationLevel>(ext->current_level));
    }
    // Whatever the library left behind must go while its code is still loaded.
    std::vector<std::string> left;
    // Each name in extension_class_order must have an entry in classes, or at throws. The names
    // are copied because remove_class erases from the list.
    for (const auto &name : impl_->extension_class_order) {
        if (impl_->classes.at(name).owner == ext) {
            left.push_back(name);
        }
    }
    if (!left.empty()) {
        std::string names;
        for (const auto &name : left) {
            names += (names.empty() ? "'" : ", '") + name + "'";
        }
        impl_->error("'" + ext->library_path + "' left class(es) " + names +
                     " registered at unload; removing them.");
    }
    // Newest first, so a class registered after its parent goes before it.
    for (auto name = left.rbegin(); name != left.rend(); ++name) {
        impl_->remove_class(*name);
    }
    // Picks up what no class removal covers, such as plain engine objects that carry this
    // library's bindings.
    impl_->release_objects_of(ext);

    impl_->extensions.erase(
        std::find(impl_->extensions.begin(), impl_->extensions.end(), p_extension));
    internal::unregister_extension(ext);
    {
        ActiveScope scope(impl_.get());  // static destructors of the library may still print
        dlclose(ext->handle);
    }
    // A library that stays mapped keeps its static state into the next load; say so, unless
    // another extension still uses the same file.
    bool shared = false;
    for (Engine::Impl *engine : internal::engines_alive()) {
        for (Extension *other : engine->extensions) {
            shared = shared || other->impl_->library_path == ext->library_path;
        }
    }
    if (!shared) {
        // RTLD_NOLOAD opens nothing new and returns a handle only when the library is still
        // mapped. That handle counts as one more use, so it is closed at once.
        if (void *still = dlopen(ext->library_path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            impl_->error("'" + ext->library_path +
                         "' is still loaded after dlclose; its static state survives.");
        }
    }
    delete p_extension;
}

std::vector<Extension *> Engine::extensions() const {
    return impl_->extensions;
}

bool Engine::class_exists(const std::string &p_class) const {
    return impl_->classes.count(p_class) != 0;
}

const ClassInfo *Engine::find_class(const std::string &p_class) const {
    auto found = impl_->classes.find(p_class);
    return found == impl_->classes.end() ? nullptr : &found->second.info;
}

std::vector<std::string> Engine::extension_class_names() const {
    return impl_->extension_class_order;
}

// A class counts as its own parent. The name is compared before it is looked up, so this also
// holds for a name that is not registered. "RefCounted" against "Object" fails the first compare,
// moves to the parent and succeeds. The depth limit ends a chain that loops.
bool Engine::is_parent_class(const std::string &p_class, const std::string &p_ancestor) const {
    std::string name = p_class;
    for (size_t depth = 0; depth <= impl_->classes.size(); ++depth) {
        if (name == p_ancestor) {
            return true;
        }
        auto found = impl_->classes.find(name);
        if (found == impl_->classes.end()) {
            return false;
        }
        name = found->second.info.parent;
    }
    return false;
}

// Engine classes get a bare object; a library's classes are made by their own create function and
// the result is checked. A failure returns an empty Instance and puts the reason in *r_error
// unless that is nullptr; r_error is left alone on success.
Instance Engine::create(const std::string &p_class, std::string *r_error) {
    auto fail = [r_error](const std::string &p_message) {
        if (r_error != nullptr) {
            *r_error = p_message;
        }
        return Instance();
    };
    const ClassEntry *entry = impl_->find_entry(p_class);
    if (entry == nullptr) {
        return fail("Cannot create an instance of '" + p_class + "': no such class.");
    }
    if (entry->owner == nullptr) {
        return Instance(impl_->new_object(p_class));
    }
    const ClassInfo &info = entry->info;
    if (info.is_abstract || info.is_virtual || info.creation_info.create_instance_func == nullptr) {
        return fail("Cannot create an instance of '" + p_class + "': the class is " +
                    (info.is_abstract ? "abstract." : "virtual."));
    }
    GDExtensionObjectPtr created = nullptr;
    {
        ActiveScope scope(impl_.get());
        created = info.creation_info.create_instance_func(info.creation_info.class_userdata, true);
    }
    // The returned pointer comes from library code: it is looked up first and read only when it is
    // known, and it has to belong to this engine.
    EngineObject *object = internal::find_object(created);
    if (object == nullptr || object->engine != impl_.get()) {
        return fail("Cannot create an instance of '" + p_class +
                    "': create_instance_func returned no engine object.");
    }
    // Made before the last check, so that a refusal drops this handle and thereby frees the new
    // object.
    Instance instance(object);
    if (!object->has_instance || object->class_name != p_class) {
        return fail("Cannot create an instance of '" + p_class +
                    "': create_instance_func attached no instance of that class (the object "
                    "reports '" +
                    object->class_name + "').");
    }
    return instance;
}

// --- calls ---

std::string describe_call_error(const GDExtensionCallError &p_error, const std::string &p_class,
                                const std::string &p_method_name, const MethodInfo *p_method,
                                const std::vector<godot::Variant::Type> &p_argument_types) {
    const std::string base =
        "Invalid call to function '" + p_method_name + "' in base '" + p_class + "'.";
    const std::string given = std::to_string(p_argument_types.size());
    // expected is a count for the two argument-count errors and a type code for INVALID_ARGUMENT.
    switch (p_error.error) {
        case GDEXTENSION_CALL_OK:
            return std::string();
        case GDEXTENSION_CALL_ERROR_INVALID_METHOD:
            return "Invalid call. Nonexistent function '" + p_method_name + "' in base '" +
                   p_class + "'.";
        case GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS:
            return base + " Too many arguments: expected " + std::to_string(p_error.expected) +
                   " argument(s), got " + given + ".";
        case GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS:
            return base + " Too few arguments: expected " + std::to_string(p_error.expected) +
                   " argument(s), got " + given + ".";
        case GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT: {
            // The index counts from 0 and the text from 1. It comes from the library, so each list
            // is used only when the index falls inside it. Index 0, parameter "count", a String
            // given and an int expected read: Invalid argument 1 'count': cannot convert from
            // String to int.
            const int32_t index = p_error.argument;
            std::string text = base + " Invalid argument " + std::to_string(int64_t(index) + 1);
            if (p_method != nullptr && index >= 0 &&
                static_cast<size_t>(index) < p_method->arguments.size() &&
                !p_method->arguments[static_cast<size_t>(index)].name.empty()) {
                text += " '" + p_method->arguments[static_cast<size_t>(index)].name + "'";
            }
            text += ": cannot convert from ";
            if (index >= 0 && static_cast<size_t>(index) < p_argument_types.size()) {
                text += internal::type_name(static_cast<GDExtensionVariantType>(
                    p_argument_types[static_cast<size_t>(index)]));
            } else {
                text += "(no argument)";
            }
            return text + " to " +
                   internal::type_name(static_cast<GDExtensionVariantType>(p_error.expected)) + ".";
        }
        case GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL:
            return base + " The instance is null or has been freed.";
        case GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST:
            return base + " The method is not const.";
    }
    return base + " Unknown call error " + std::to_string(static_cast<int64_t>(p_error.error)) +
           ".";
}

namespace {

std::vector<godot::Variant::Type> types_of(const std::vector<godot::Variant> &p_args) {
    std::vector<godot::Variant::Type> types;
    types.reserve(p_args.size());
    for (const auto &arg : p_args) {
        types.push_back(arg.get_type());
    }
    return types;
}

// The method and instance behind a call, or the call error that refuses it.
struct CallTarget {
    EngineObject *object = nullptr;
    const MethodInfo *method = nullptr;
    std::string class_name;
};

// The target of a call of p_method on p_instance (whose object is p_object). Its object is nullptr,
// and no method is looked up, when the handle is not a live object of p_engine.
CallTarget find_target(Engine::Impl &p_engine, EngineObject *p_object, const Instance &p_instance,
                       const std::string &p_method) {
    CallTarget target;
    // Filled in before the checks, so a refusal can name the class even of a dead object.
    target.class_name = p_instance.get_class();
    if (p_object == nullptr || p_object->engine != &p_engine || !p_instance.is_alive()) {
        return target;
    }
    target.object = p_object;
    target.method = p_engine.find_method(target.class_name, p_method);
    return target;
}

CallResult refuse(GDExtensionCallErrorType p_type, int32_t p_argument, int32_t p_expected,
                  const CallTarget &p_target, const std::string &p_method,
                  const std::vector<godot::Variant> &p_args) {
    CallResult result;
    result.error = GDExtensionCallError{p_type, p_argument, p_expected};
    result.message = describe_call_error(result.error, p_target.class_name, p_method,
                                         p_target.method, types_of(p_args));
    return result;
}

// A pointer-call slot holding a value of one engine type.
using Slot = std::variant<std::monostate, int64_t, double, uint8_t, GDExtensionObjectPtr,
                          godot::String, godot::StringName, godot::Array, godot::PackedInt32Array,
                          godot::PackedStringArray, godot::Variant>;

// A slot of the registered type, empty (monostate) when the type has no slot here.
Slot make_slot(GDExtensionVariantType p_type) {
    // A return slot is made live with its proper type because the method writes into it through a
    // typed pointer. NIL as a registered type means any value, so its slot is a Variant.
    switch (p_type) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return godot::Variant();
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return uint8_t(0xA5);  // a pattern, so that a missing write shows
        case GDEXTENSION_VARIANT_TYPE_INT:
            return int64_t(0x5A5A5A5A5A5A5A5A);  // likewise for partial writes
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return double(-1.5e300);
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return godot::String();
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return godot::StringName();
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return GDExtensionObjectPtr(nullptr);
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return godot::Array();
        case GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY:
            return godot::PackedInt32Array();
        case GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY:
            return godot::PackedStringArray();
        default:
            return std::monostate();
    }
}

// Fills a slot of type p_type from p_value, which must have that type (any type for NIL).
bool fill_slot(GDExtensionVariantType p_type, const godot::Variant &p_value, Slot *r_slot) {
    if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
        *r_slot = p_value;
        return true;
    }
    // No conversion is tried: an INT for a FLOAT parameter returns false, which ptrcall reports as
    // an invalid argument.
    if (static_cast<int>(p_value.get_type()) != static_cast<int>(p_type)) {
        return false;
    }
    switch (p_type) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            *r_slot = uint8_t(p_value.booleanize() ? 1 : 0);
            return true;
        case GDEXTENSION_VARIANT_TYPE_INT:
            *r_slot = static_cast<int64_t>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            *r_slot = static_cast<double>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_STRING:
            *r_slot = static_cast<godot::String>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            *r_slot = static_cast<godot::StringName>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            *r_slot = p_value.get_engine_object();
            return true;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            *r_slot = static_cast<godot::Array>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY:
            *r_slot = static_cast<godot::PackedInt32Array>(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY:
            *r_slot = static_cast<godot::PackedStringArray>(p_value);
            return true;
        default:
            return false;
    }
}

// The address of the value inside the variant, or nullptr for an empty slot, which is what a
// method without a return value gets. It holds until the slot is assigned another value or moves.
// For an object it is the address of the stored pointer, not the object's own.
void *slot_pointer(Slot &p_slot) {
    return std::visit(
        [](auto &p_value) -> void * {
            if constexpr (std::is_same_v<std::decay_t<decltype(p_value)>, std::monostate>) {
                return nullptr;
            } else {
                return &p_value;
            }
        },
        p_slot);
}

godot::Variant slot_value(const Slot &p_slot) {
    return std::visit(
        [](const auto &p_value) -> godot::Variant {
            using T = std::decay_t<decltype(p_value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return godot::Variant();
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                // A bool travels as uint8_t; without this branch it would be handed to Variant as
                // a number. A nonzero byte counts as true.
                return godot::Variant(p_value != 0);
            } else if constexpr (std::is_same_v<T, GDExtensionObjectPtr>) {
                return godot::Variant::from_engine_object(p_value);
            } else {
                return godot::Variant(p_value);
            }
        },
        p_slot);
}

}  // namespace

// Calls with Variants. The count and types of the arguments are left to call_func, which reports
// through result.error; that is then put into words, and the message is empty when the call went
// well.
CallResult Engine::call(const Instance &p_instance, const std::string &p_method,
                        const std::vector<godot::Variant> &p_args) {
    const CallTarget target = find_target(*impl_, p_instance.object_, p_instance, p_method);
    if (target.object == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0, target, p_method, p_args);
    }
    if (target.method == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0, target, p_method, p_args);
    }
    std::vector<GDExtensionConstVariantPtr> pointers;
    pointers.reserve(p_args.size());
    for (const auto &arg : p_args) {
        pointers.push_back(&arg);
    }
    CallResult result;
    {
        ActiveScope scope(impl_.get());
        target.method->call_func(target.method->method_userdata, target.object->instance,
                                 pointers.empty() ? nullptr : pointers.data(),
                                 static_cast<GDExtensionInt>(p_args.size()), &result.value,
                                 &result.error);
    }
    result.message = describe_call_error(result.error, target.class_name, p_method, target.method,
                                         types_of(p_args));
    return result;
}

// Calls through typed pointers. Such a call has no way to report an error, so the method, the
// count and each type are checked here before the library is entered.
CallResult Engine::ptrcall(const Instance &p_instance, const std::string &p_method,
                           const std::vector<godot::Variant> &p_args) {
    const CallTarget target = find_target(*impl_, p_instance.object_, p_instance, p_method);
    if (target.object == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0, target, p_method, p_args);
    }
    if (target.method == nullptr || target.method->ptrcall_func == nullptr) {
        CallResult result =
            refuse(GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0, target, p_method, p_args);
        if (target.method != nullptr) {
            result.message += " (it has no pointer call)";
        }
        return result;
    }
    const MethodInfo &method = *target.method;
    const auto expected = static_cast<int32_t>(method.arguments.size());
    if (p_args.size() > method.arguments.size()) {
        return refuse(GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, expected, target, p_method,
                      p_args);
    }
    if (p_args.size() < method.arguments.size()) {
        return refuse(GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, expected, target, p_method,
                      p_args);
    }
    // Full size from the start: pointers keeps addresses of the slots, and a vector that grew
    // would move them.
    std::vector<Slot> slots(p_args.size());
    std::vector<GDExtensionConstTypePtr> pointers(p_args.size());
    for (size_t i = 0; i < p_args.size(); ++i) {
        const GDExtensionVariantType type = method.arguments[i].type;
        if (!fill_slot(type, p_args[i], &slots[i])) {
            return refuse(GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, static_cast<int32_t>(i),
                          static_cast<int32_t>(type), target, p_method, p_args);
        }
        pointers[i] = slot_pointer(slots[i]);
    }
    // Stays empty without a return value, so the method gets nullptr and slot_value turns the slot
    // into a NIL.
    Slot ret;
    if (method.has_return) {
        ret = make_slot(method.return_info.type);
        if (std::holds_alternative<std::monostate>(ret)) {
            CallResult result;
            result.error = GDExtensionCallError{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
            result.message = "Cannot pointer-call '" + p_method + "' in base '" +
                             target.class_name + "': its return type " +
                             internal::type_name(method.return_info.type) +
                             " has no slot in the stand-in.";
            return result;
        }
    }
    {
        ActiveScope scope(impl_.get());
        method.ptrcall_func(method.method_userdata, target.object->instance,
                            pointers.empty() ? nullptr : pointers.data(), slot_pointer(ret));
    }
    CallResult result;
    result.value = slot_value(ret);
    return result;
}

const std::vector<std::string> &Engine::printed_lines() const {
    return impl_->printed;
}
const std::vector<std::string> &Engine::error_lines() const {
    return impl_->errors;
}
const std::vector<std::string> &Engine::editor_help_documents() const {
    return impl_->editor_help;
}

void Engine::clear_captured() {
    impl_->printed.clear();
    impl_->errors.clear();
    impl_->editor_help.clear();
}

// --- Extension ---

Extension::Extension(std::unique_ptr<Impl> p_impl) : impl_(std::move(p_impl)) {}
Extension::~Extension() = default;

const std::string &Extension::gdextension_path() const {
    return impl_->gdextension_path;
}
const std::string &Extension::library_path() const {
    return impl_->library_path;
}
const std::string &Extension::entry_symbol() const {
    return impl_->entry_symbol;
}
Version Extension::compatibility_minimum() const {
    return impl_->compatibility_minimum;
}
GDExtensionInitializationLevel Extension::minimum_level() const {
    return impl_->initialization.minimum_initialization_level;
}
// The highest level initialised, -1 for none.
int Extension::current_level() const {
    return impl_->current_level;
}
// The same pointer that open passes to the entry function and that find_extension looks up; to the
// library it is only a token.
GDExtensionClassLibraryPtr Extension::library_token() const {
    return impl_.get();
}

// Levels go up one at a time: at level 1 only 2 is accepted. An empty string means success.
std::string Extension::initialize_level(GDExtensionInitializationLevel p_level) {
    const int level = static_cast<int>(p_level);
    if (level != impl_->current_level + 1 || level >= GDEXTENSION_MAX_INITIALIZATION_LEVEL) {
        return "Cannot initialise level " + std::to_string(level) + " of '" + impl_->library_path +
               "': the next level is " + std::to_string(impl_->current_level + 1) + ".";
    }
    if (impl_->initialization.initialize == nullptr) {
        return "Cannot initialise '" + impl_->library_path + "': it has no initialize function.";
    }
    // Set before the callback, so code that asks during it sees the level being initialised.
    impl_->current_level = level;
    ActiveScope scope(impl_->engine);
    impl_->initialization.initialize(impl_->initialization.userdata, p_level);
    return std::string();
}

// Only the current level can be taken down, the reverse of initialize_level. A missing
// deinitialize function is no error here, so unload still gets to -1.
std::string Extension::deinitialize_level(GDExtensionInitializationLevel p_level) {
    const int level = static_cast<int>(p_level);
    if (level != impl_->current_level || level < 0) {
        return "Cannot de-initialise level " + std::to_string(level) + " of '" +
               impl_->library_path + "': the current level is " +
               std::to_string(impl_->current_level) + ".";
    }
    impl_->current_level = level - 1;
    if (impl_->initialization.deinitialize != nullptr) {
        ActiveScope scope(impl_->engine);
        impl_->initialization.deinitialize(impl_->initialization.userdata, p_level);
    }
    return std::string();
}

// --- Instance ---

Instance::Instance(EngineObject *p_object) : object_(p_object) {
    if (object_ != nullptr) {
        ++object_->handles;
    }
}

Instance::Instance(const Instance &p_other) : object_(p_other.object_) {
    if (object_ != nullptr) {
        ++object_->handles;
        // Skipped for a destroyed object, whose instance is gone; the handle is still counted, as
        // the EngineObject must outlive it.
        if (object_->reference != nullptr && is_alive()) {
            ActiveScope scope(object_->engine);
            object_->reference(object_->instance);
        }
    }
}

Instance::Instance(Instance &&p_other) noexcept : object_(p_other.object_) {
    p_other.object_ = nullptr;
}

Instance &Instance::operator=(const Instance &p_other) {
    if (this != &p_other) {
        Instance copy(p_other);
        std::swap(object_, copy.object_);
    }
    return *this;
}

Instance &Instance::operator=(Instance &&p_other) noexcept {
    if (this != &p_other) {
        // Moves the old object into a local that releases it at the end of the block, when this
        // handle already has its new object. A callback run by that release then finds the handle
        // complete.
        Instance old(std::move(*this));
        object_ = p_other.object_;
        p_other.object_ = nullptr;
    }
    return *this;
}

Instance::~Instance() {
    if (object_ == nullptr) {
        return;
    }
    EngineObject *object = object_;
    // Cleared first, so callbacks that reach this handle find it empty.
    object_ = nullptr;
    // The last handle does not call unreference; it ends the object through destroy. A destroyed
    // object has no instance left to tell.
    if (object->handles > 1 && object->unreference != nullptr && !object->destroyed &&
        object->engine != nullptr) {
        ActiveScope scope(object->engine);
        object->unreference(object->instance);
    }
    if (--object->handles > 0) {
        return;
    }
    // When a callback inside release drops the last handle, destroy returns at once, and the outer
    // caller deletes the object after seeing the count at 0.
    if (object->engine != nullptr) {
        object->engine->destroy(object);
    } else {
        delete object;  // the engine went first and already freed the instance
    }
}

// Still true while the instance is being freed, since release sets destroyed at its end.
bool Instance::is_alive() const {
    return object_ != nullptr && !object_->destroyed;
}

std::string Instance::get_class() const {
    return object_ == nullptr ? std::string() : object_->class_name;
}

bool Instance::is_class(const std::string &p_class) const {
    if (object_ == nullptr) {
        return false;
    }
    // Two walks: one from the class the object reports, one from the engine class under it, which
    // still answers when the reported class has been unregistered.
    if (object_->engine != nullptr) {
        return object_->engine->self->is_parent_class(object_->class_name, p_class) ||
               object_->engine->self->is_parent_class(object_->engine_class, p_class);
    }
    // Without the engine there is no class table, so only the two stored names and Object, the
    // root, can be confirmed.
    return p_class == object_->class_name || p_class == object_->engine_class ||
           p_class == "Object";
}

uint32_t Instance::reference_count() const {
    return object_ == nullptr ? 0 : object_->handles;
}

GDExtensionObjectPtr Instance::object_ptr() const {
    return object_;
}

GDExtensionClassInstancePtr Instance::instance_ptr() const {
    return is_alive() ? object_->instance : nullptr;
}

godot::Variant Instance::to_variant() const {
    return godot::Variant::from_engine_object(object_);
}

}  // namespace engine
}  // namespace orvane
