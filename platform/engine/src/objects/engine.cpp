// The Engine and Extension API: versions, loading through .gdextension files (and in-process
// entries), initialisation levels, the class database, creating instances, captured output.
#include "../host.hpp"
#include "gdextension_config.hpp"
#include "object_functions.hpp"
#include "state.hpp"
#include "system/system.hpp"
#include "values/string_name.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orvane {
namespace engine {

using objects::ActiveScope;

// --- Version ---

std::string Version::to_string() const {
    // All three parts are written even when zero, so 4.1 comes out as "4.1.0".
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// Accepts one to three decimal numbers separated by dots and fills absent parts with 0: "4.1"
// gives 4.1.0. Empty text, a trailing dot as in "4.1.", a fourth part, a sign or a space makes it
// return false. *r_version is written only on success, so a failed parse leaves the caller's value
// alone.
bool Version::parse(const std::string &p_text, Version *r_version) {
    uint32_t parts[3] = {0, 0, 0};
    size_t count = 0;
    size_t position = 0;
    while (true) {
        // Runs at the start of a part, so it refuses an empty text, a dot with nothing after it,
        // and the dot that would open a fourth part, where count is already 3.
        if (count == 3 || position >= p_text.size() ||
            !std::isdigit(static_cast<unsigned char>(p_text[position]))) {
            return false;
        }
        uint64_t value = 0;
        while (position < p_text.size() &&
               std::isdigit(static_cast<unsigned char>(p_text[position]))) {
            value = value * 10 + static_cast<uint64_t>(p_text[position] - '0');
            // Tested after each digit, so value is at most UINT32_MAX before the next
            // multiplication by ten, and the 64-bit sum cannot wrap however long the digit run is.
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

// The default follows how the engine itself was built: a build with ORVANE_ENGINE_DEBUG_BUILD
// defined picks debug libraries.
LibraryTarget default_library_target() {
#ifdef ORVANE_ENGINE_DEBUG_BUILD
    return LibraryTarget::Debug;
#else
    return LibraryTarget::Release;
#endif
}

// Searches this class alone and returns nullptr when the name is not there;
// Engine::Impl::find_method adds the walk through the parents. The pointer leads into methods, so
// it must not be kept across changes to that list.
const MethodInfo *ClassInfo::find_method(const std::string &p_name) const {
    for (const auto &method : methods) {
        if (method.name == p_name) {
            return &method;
        }
    }
    return nullptr;
}

// --- Engine::Impl ---

ClassEntry *Engine::Impl::find_entry(const std::string &p_class) {
    auto found = classes.find(p_class);
    return found == classes.end() ? nullptr : &found->second;
}

// Starts at p_class and climbs by parent name, so a method of a derived class hides one of the
// same name further up. The result is nullptr once a name in the chain is not registered, which is
// also how the walk ends above the root class.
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

// A class counts as its own ancestor, since the name is compared before it is looked up. With the
// built-in classes, RefCounted against Object compares "RefCounted", moves to the parent "Object"
// and returns true on the second round.
bool Engine::Impl::is_parent_class(const std::string &p_class,
                                   const std::string &p_ancestor) const {
    std::string name = p_class;
    // A chain without a cycle visits at most classes.size() names, so this bound only cuts off
    // parents that form a loop.
    for (size_t depth = 0; depth <= classes.size(); ++depth) {
        if (name == p_ancestor) {
            return true;
        }
        auto found = classes.find(name);
        if (found == classes.end()) {
            return false;
        }
        name = found->second.info.parent;
    }
    return false;
}

// Last stage of clearing up after an extension, called by unload() once its levels are down and
// its classes are removed. It first takes the library's binding off the ProjectSettings singleton,
// then destroys the objects that have an instance or a binding of that library. It has to run
// before the library is closed, because the callbacks used here are library code.
void Engine::Impl::release_objects_of(Extension::Impl *p_owner) noexcept {
    if (EngineObject *object = project_settings) {
        // A singleton stays; only the library's binding on it goes, while its code is loaded.
        std::lock_guard<std::recursive_mutex> lock(object->bindings_mutex);
        for (auto it = object->bindings.begin(); it != object->bindings.end(); ++it) {
            if (it->token == p_owner) {
                // Copied because the erase destroys the list element, while the callback and its
                // arguments are needed afterwards. With the entry gone first, code run by the
                // callback no longer finds the binding on the object.
                const EngineObject::Binding binding = *it;
                object->bindings.erase(it);
                try {
                    if (!out_of_memory.load()) {  // else freeing it was refused, most likely
                        error("'" + p_owner->library_path + "' left its binding on the " +
                              object->class_name + " singleton at unload; freeing it.");
                    }
                } catch (...) {
                    out_of_memory.store(true);
                }
                if (binding.callbacks.free_callback != nullptr) {
                    ActiveScope scope(this);
                    call_extension("an instance binding's free_callback", [&] {
                        binding.callbacks.free_callback(binding.token, object, binding.binding);
                    });
                }
                break;
            }
        }
    }
    // An object is the library's if its instance came from it or if it merely carries a binding
    // under its token. The ProjectSettings singleton is excluded, as it outlives extensions and
    // its binding was dealt with above.
    auto belongs = [this, p_owner](EngineObject *p_object) {
        if (p_object == project_settings) {
            return false;
        }
        bool result = p_object->instance_owner == p_owner;
        std::lock_guard<std::recursive_mutex> lock(p_object->bindings_mutex);
        for (const auto &binding : p_object->bindings) {
            result = result || binding.token == p_owner;
        }
        return result;
    };
    // The first pass only counts, so that the message can give a total before anything is freed;
    // the second pass destroys.
    size_t count = 0;
    for (EngineObject *object = objects::next_object_of(this, 0); object != nullptr;
         object = objects::next_object_of(this, object->id)) {
        count += belongs(object) ? 1 : 0;
    }
    if (count != 0) {
        try {
            error(std::to_string(count) + " object(s) of '" + p_owner->library_path +
                  "' were still alive at unload; freeing them.");
        } catch (...) {
            out_of_memory.store(true);
        }
    }
    // Oldest first. Freeing one may free others (an instance holding Refs): each step looks the
    // next one up afresh.
    uint64_t after = 0;
    while (EngineObject *object = objects::next_object_of(this, after)) {
        // The id is read before the object may be destroyed; the walk then continues from the
        // number alone and touches no freed memory.
        after = object->id;
        if (belongs(object)) {
            objects::destroy_object(object);
        }
    }
}

// Destroys the live instances of the class, then drops its name from the registration order and
// its entry from the database. Instances go first, while the class entry is still there for their
// destruction. Running out of memory for the message only sets the flag; the removal itself goes
// on.
void Engine::Impl::remove_class(const std::string &p_class) noexcept {
    auto is_instance = [&p_class](const EngineObject *p_object) {
        // The name must match exactly, so an instance of a derived class, which carries its own
        // class name, is not picked here. Plain engine objects without an attached instance are
        // left out too.
        return p_object->has_instance && p_object->class_name == p_class;
    };
    size_t count = 0;
    for (EngineObject *object = objects::next_object_of(this, 0); object != nullptr;
         object = objects::next_object_of(this, object->id)) {
        count += is_instance(object) ? 1 : 0;
    }
    if (count != 0) {
        try {
            error("Class '" + p_class + "' was unregistered while " + std::to_string(count) +
                  " instance(s) of it were alive; freeing them.");
        } catch (...) {
            out_of_memory.store(true);
        }
    }
    uint64_t after = 0;
    // Destroying an instance can run extension code that frees others, so the next object is
    // looked up by id instead of from a list gathered beforehand.
    while (EngineObject *object = objects::next_object_of(this, after)) {
        after = object->id;
        if (is_instance(object)) {
            objects::destroy_object(object);
        }
    }
    extension_class_order.erase(
        std::remove(extension_class_order.begin(), extension_class_order.end(), p_class),
        extension_class_order.end());
    // Last, as p_class may be the key of the entry itself.
    const auto found = classes.find(p_class);
    if (found != classes.end()) {
        classes.erase(found);
    }
}

// --- Engine ---

Engine::Engine(EngineOptions p_options) : impl_(new Impl()) {
    // Done before anything else is set up, so that the reserve is there for the allocations that
    // follow.
    objects::set_aside_memory_reserve();
    impl_->self = this;
    impl_->options = std::move(p_options);
    // Reads the version from impl_->options, because p_options has just been moved from. Version
    // 4.2.1 gives "Godot Engine v4.2.1.stable.orvane_engine".
    impl_->version_string =
        "Godot Engine v" + impl_->options.version.to_string() + ".stable.orvane_engine";
    // The three built-in classes get no owner, and create_instance() goes by that to tell them
    // from extension classes. They are also absent from extension_class_order, so unload() does
    // not come across them.
    ClassEntry object;
    object.info.name = "Object";
    impl_->classes.emplace("Object", std::move(object));
    ClassEntry ref_counted;
    ref_counted.info.name = "RefCounted";
    ref_counted.info.parent = "Object";
    impl_->classes.emplace("RefCounted", std::move(ref_counted));
    ClassEntry project_settings;
    project_settings.info.name = "ProjectSettings";
    project_settings.info.parent = "Object";
    impl_->classes.emplace("ProjectSettings", std::move(project_settings));
    for (const auto &setting : impl_->options.project_settings) {
        impl_->set_setting(setting.first, setting.second);
    }
    objects::register_engine(impl_.get());
    try {
        // The engine's singletons live as long as the engine.
        impl_->project_settings = objects::construct_object(impl_.get(), "ProjectSettings");
    } catch (...) {
        // When a constructor throws, the destructor of that object does not run, so the
        // registration must be undone here or a pointer to the dying Impl would stay registered.
        objects::unregister_engine(impl_.get());
        throw;
    }
}

namespace {

// What the engine's StringName::cleanup prints at exit with --verbose: every name still held
// beyond its static references, then how many there were. The engine's own values (its settings)
// go first.
void report_orphan_names(Engine::Impl &p_engine) noexcept {
    try {
        // Both containers are emptied before the names are gathered, as names held by the engine's
        // own settings would otherwise be reported as left over.
        p_engine.settings.clear();
        p_engine.options.project_settings.clear();
        std::vector<values::StringName::Orphan> orphans = values::StringName::orphans();
        // Sorted by name so that the report comes out in the same order whatever order the names
        // were found in.
        std::sort(
            orphans.begin(), orphans.end(),
            [](const values::StringName::Orphan &p_left,
               const values::StringName::Orphan &p_right) { return p_left.name < p_right.name; });
        for (const auto &orphan : orphans) {
            p_engine.record(OutputKind::Print, "Orphan StringName: " + orphan.name.utf8() +
                                                   " (static: " + std::to_string(orphan.statics) +
                                                   ", total: " + std::to_string(orphan.references) +
                                                   ")");
        }
        if (!orphans.empty()) {
            p_engine.record(OutputKind::Print, "StringName: " + std::to_string(orphans.size()) +
                                                   " unclaimed string names at exit.");
        }
    } catch (...) {
        p_engine.out_of_memory.store(true);
    }
}

}  // namespace

Engine::~Engine() {
    // Last loaded goes first, so an extension is unloaded before those it may build on. unload()
    // takes the extension out of the list, which is what ends the loop.
    while (!impl_->extensions.empty()) {
        unload(impl_->extensions.back());
    }
    // What is left are plain engine objects and the singletons.
    impl_->project_settings = nullptr;
    uint64_t after = 0;
    while (EngineObject *object = objects::next_object_of(impl_.get(), after)) {
        after = object->id;
        objects::destroy_object(object);
    }
    // Comes before the engine_in_charge() test below, which is meant to find other engines and not
    // this one.
    objects::unregister_engine(impl_.get());
    // The names are the process's: only the last engine can tell which are left over.
    if (impl_->options.verbose && objects::engine_in_charge() == nullptr) {
        report_orphan_names(*impl_);
    }
}

bool Engine::ran_out_of_memory() const noexcept {
    return impl_->out_of_memory.load();
}

const EngineOptions &Engine::options() const {
    return impl_->options;
}

namespace {

// Joins the errors from index p_start on with single spaces: for "a", "b", "c" and a start of 1
// the result is "b c". A start at or past the end gives an empty text.
std::string errors_since(const std::vector<std::string> &p_errors, size_t p_start) {
    std::string text;
    for (size_t i = p_start; i < p_errors.size(); ++i) {
        text += (text.empty() ? "" : " ") + p_errors[i];
    }
    return text;
}

// Used as a mark: taken before a call into the extension and passed to errors_since() afterwards,
// it yields just the errors reported in between. The lock is needed because the list is guarded by
// capture_mutex.
size_t error_count(Engine::Impl &p_engine) {
    std::lock_guard<std::mutex> lock(p_engine.capture_mutex);
    return p_engine.errors.size();
}

std::string errors_since(Engine::Impl &p_engine, size_t p_start) {
    std::lock_guard<std::mutex> lock(p_engine.capture_mutex);
    return errors_since(p_engine.errors, p_start);
}

// "Cannot load '<p_path>': out of memory." (the error stays empty when even that text cannot
// be had; ran_out_of_memory() tells then).
LoadResult out_of_memory_result(Engine::Impl &p_engine, const std::string &p_path) noexcept {
    // The flag is set before the text is attempted, so the condition is on record even if building
    // the message fails as well.
    p_engine.out_of_memory.store(true);
    LoadResult result;
    try {
        result.error = "Cannot load '" + p_path + "': out of memory.";
    } catch (...) {
    }
    return result;
}

// Runs p_body (a load step), turning an exception into a failed LoadResult, and a load during
// which memory ran out into a failure as well (what the extension registered may be missing
// parts): it is unloaded again.
template <typename F>
LoadResult load_step(Engine &p_engine, Engine::Impl &p_impl, const std::string &p_path,
                     F &&p_body) noexcept {
    // out_of_memory stays set once raised, so its earlier state is remembered. Only a change from
    // false to true during p_body counts against this load; otherwise one old shortage would fail
    // every later load.
    const bool memory_was_out = p_impl.out_of_memory.load();
    LoadResult result;
    try {
        result = p_body();
    } catch (const std::bad_alloc &) {
        // Nothing is unloaded here, because the body has to release what it opened before it lets
        // an exception out; start() and bring_up() both do so.
        return out_of_memory_result(p_impl, p_path);
    } catch (...) {
        report_current_exception("loading an extension");
        try {
            result = LoadResult();
            result.error = "Cannot load '" + p_path + "': an unexpected exception.";
        } catch (...) {
        }
        return result;
    }
    // Catches shortages that were swallowed on the way, where only the flag was set and p_body
    // still returned normally.
    if (!memory_was_out && p_impl.out_of_memory.load()) {
        if (result.extension != nullptr) {
            p_engine.unload(result.extension);
        }
        return out_of_memory_result(p_impl, p_path);
    }
    return result;
}

void close_library(void *p_handle) noexcept {
    if (p_handle != nullptr) {
        // Closing takes the same process-wide lock as opening and symbol lookup, so these do not
        // overlap between threads. A null handle is skipped, which covers in-process entries, as
        // open_in_process() sets no handle.
        std::lock_guard<std::recursive_mutex> closing(objects::library_mutex());
        system::close_library(p_handle);
    }
}

}  // namespace

// Takes over p_impl and the library handle in it. On success the engine's list holds the extension
// until unload(); on failure, whether by result or exception, the extension is deleted and the
// library closed before control returns. It only runs the entry function; the initialisation
// levels are brought up separately.
LoadResult Engine::start(std::unique_ptr<Extension::Impl> p_impl,
                         GDExtensionInitializationFunction p_entry) {
    Extension::Impl *raw = p_impl.get();
    raw->engine = impl_.get();
    // Kept apart because the Impl is destroyed together with the Extension on the failure paths
    // below, while the library must still be closed after that.
    void *const handle = raw->handle;
    Extension *extension = nullptr;
    try {
        extension = new Extension(std::move(p_impl));
    } catch (...) {
        close_library(handle);
        throw;
    }
    raw->self = extension;
    const Engine::Impl *loaded_by = nullptr;
    try {
        // Makes room before the registration, so the push_back further down cannot throw and leave
        // an extension that is registered but not in the list.
        impl_->extensions.reserve(impl_->extensions.size() + 1);
        loaded_by = objects::register_extension(raw);
    } catch (...) {
        delete extension;
        close_library(handle);
        throw;
    }
    if (loaded_by != nullptr) {
        // The library's code and statics are the ones the other extension uses: its bindings
        // (godot-cpp's) keep process-wide state that a second initialisation would overwrite.
        LoadResult result;
        try {
            result.error =
                "Cannot load '" + raw->library_path + "': it is loaded already by " +
                (loaded_by == impl_.get() ? "this engine" : "another engine in this process") +
                ", and its binding state (kept once per process) is initialised "
                "for that one.";
        } catch (...) {
            delete extension;
            close_library(handle);
            throw;
        }
        delete extension;
        close_library(handle);
        return result;
    }
    // From here on unload() does the cleaning up, as it accepts only extensions found in this
    // list. The earlier failure paths have to delete and close by hand.
    impl_->extensions.push_back(extension);

    try {
        LoadResult result;
        // Marks the errors already captured, so that a refusal can quote what the library printed
        // during its entry function and nothing older.
        const size_t errors_before = error_count(*impl_);
        // Stays 0 if the entry function does not return normally, which then counts as a refusal
        // just like a returned 0.
        GDExtensionBool ready = 0;
        {
            ActiveScope scope(impl_.get());
            call_extension("the entry function", [&] {
                ready = p_entry(&Engine::get_proc_address, raw, &raw->initialization);
            });
        }
        if (ready == 0 || raw->initialization.initialize == nullptr ||
            raw->initialization.deinitialize == nullptr) {
            const std::string printed = errors_since(*impl_, errors_before);
            result.error = "Entry function '" + raw->entry_symbol + "' of '" + raw->library_path +
                           "' " +
                           (ready == 0 ? "returned 0: the library refused to load."
                                       : "returned 1 without initialize/deinitialize functions.") +
                           (printed.empty() ? std::string() : " " + printed);
            // Wiped before unload(), so that no function pointer from an entry that did not
            // succeed can be called on the way out. The message is complete by now, since unload()
            // deletes the extension and raw with it.
            raw->initialization = GDExtensionInitialization{};
            unload(extension);
            return result;
        }
        result.extension = extension;
        return result;
    } catch (...) {
        raw->initialization = GDExtensionInitialization{};
        unload(extension);
        throw;
    }
}

// Loads the library and runs its entry function without initialising any level; callers who want
// to step through the levels use initialize_level() on the result. The checks run from cheap to
// costly: config file, version range, library choice, file existence, and only then is the library
// opened.
LoadResult Engine::open(const std::string &p_gdextension_path) {
    return load_step(*this, *impl_, p_gdextension_path, [&]() -> LoadResult {
        LoadResult result;
        internal::GDExtensionConfig config;
        result.error = internal::read_gdextension_file(p_gdextension_path, &config);
        if (!result.error.empty()) {
            return result;
        }
        const Version &version = impl_->options.version;
        // Both limits are inclusive: an engine equal to the minimum or the maximum passes. With a
        // minimum of 4.2.0, an engine at 4.1.3 is refused here and one at 4.2.0 goes on.
        if (version < config.compatibility_minimum) {
            result.error = "'" + p_gdextension_path + "' needs Godot " +
                           config.compatibility_minimum.to_string() +
                           " or later (compatibility_minimum), but this engine is " +
                           version.to_string() + ".";
            return result;
        }
        if (config.has_compatibility_maximum && config.compatibility_maximum < version) {
            result.error = "'" + p_gdextension_path + "' supports Godot up to " +
                           config.compatibility_maximum.to_string() +
                           " (compatibility_maximum), but this engine is " + version.to_string() +
                           ".";
            return result;
        }
        const bool debug = impl_->options.target == LibraryTarget::Debug;
        std::string library;
        if (!internal::select_library(
                config, internal::platform_features(impl_->options.target, impl_->options.editor),
                &library)) {
            result.error = "'" + p_gdextension_path + "': no [libraries] entry for " +
                           internal::platform_tags() + " (" + (debug ? "debug" : "release") + ").";
            return result;
        }
        // A folder given in the options wins; otherwise it is searched for from the .gdextension
        // file. The same folder then serves to read the project file and to resolve the library
        // path.
        const std::string project = impl_->options.project_folder.empty()
                                        ? internal::find_project_folder(p_gdextension_path)
                                        : impl_->options.project_folder;
        impl_->read_project_file(project);
        const std::string library_path =
            internal::resolve_library_path(library, p_gdextension_path, project);
        if (!system::file_exists(library_path)) {
            result.error =
                "'" + p_gdextension_path + "': library file '" + library_path + "' does not exist.";
            return result;
        }
        // Everything that needs memory before the library is opened, so that a refusal leaves
        // no handle behind.
        auto impl = std::make_unique<Extension::Impl>();
        impl->gdextension_path = p_gdextension_path;
        impl->library_path = library_path;
        impl->entry_symbol = config.entry_symbol;
        impl->compatibility_minimum = config.compatibility_minimum;
        std::string refused = "Cannot open library '" + library_path + "': ";
        // Room for the reason is set aside now, so that appending one of ordinary length after a
        // failed open needs no further allocation.
        refused.reserve(refused.size() + 256);

        std::string reason;
        reason.reserve(256);

        // Held across opening and symbol lookup, then released before start(), so the entry
        // function does not run under this lock.
        std::unique_lock<std::recursive_mutex> loading(objects::library_mutex());
        void *handle = system::open_library(library_path, &reason);  // may throw std::bad_alloc
        if (handle == nullptr) {
            loading.unlock();
            result.error = std::move(refused.append(reason).append("."));
            return result;
        }
        void *symbol = system::find_symbol(handle, impl->entry_symbol);
        loading.unlock();
        if (symbol == nullptr) {
            std::lock_guard<std::recursive_mutex> closing(objects::library_mutex());
            system::close_library(handle);
            result.error =
                "Entry symbol '" + impl->entry_symbol + "' not found in '" + library_path + "'.";
            return result;
        }
        GDExtensionInitializationFunction entry = nullptr;
        static_assert(sizeof(entry) == sizeof(symbol), "function and data pointers differ in size");
        // Copies the bits because standard C++ does not guarantee a cast from an object pointer to
        // a function pointer; the static_assert above ensures that the sizes match.
        std::memcpy(&entry, &symbol, sizeof(entry));
        // Set only now, right before start() takes over closing the library; the missing-symbol
        // path above closes it itself.
        impl->handle = handle;
        return start(std::move(impl), entry);
    });
}

// For an entry function already linked into the process: there is no file to check and no library
// to open or close. p_name stands in for the paths and the symbol in messages, and the minimum
// version is the engine's own, so the two agree.
LoadResult Engine::open_in_process(const std::string &p_name,
                                   GDExtensionInitializationFunction p_entry) {
    return load_step(*this, *impl_, p_name, [&]() -> LoadResult {
        if (p_entry == nullptr) {
            LoadResult result;
            result.error = "Cannot open '" + p_name + "': no entry function.";
            return result;
        }
        auto impl = std::make_unique<Extension::Impl>();
        impl->gdextension_path = p_name;
        impl->library_path = p_name;
        impl->entry_symbol = p_name;
        impl->compatibility_minimum = impl_->options.version;
        return start(std::move(impl), p_entry);
    });
}

// Opens the extension and then initialises its levels, as two separate load steps. The second
// notes the memory flag afresh, and a failure in either leaves no extension behind.
LoadResult Engine::load(const std::string &p_gdextension_path) {
    LoadResult opened = open(p_gdextension_path);
    if (!opened) {
        return opened;
    }
    return load_step(*this, *impl_, p_gdextension_path,
                     [&]() -> LoadResult { return bring_up(opened); });
}

LoadResult Engine::bring_up(LoadResult p_result) {
    if (!p_result) {
        return p_result;
    }
    // In the GDExtension interface the levels run core 0, servers 1, scene 2, editor 3, so a
    // non-editor engine initialises 0 to 2 and an editor 0 to 3.
    const int top = impl_->options.editor ? GDEXTENSION_INITIALIZATION_EDITOR
                                          : GDEXTENSION_INITIALIZATION_SCENE;
    try {
        for (int level = 0; level <= top; ++level) {
            const std::string error = p_result.extension->initialize_level(
                static_cast<GDExtensionInitializationLevel>(level));
            if (!error.empty()) {
                // The failed level is already counted as current, so unload() de-initialises it
                // along with those below. The pointer is cleared because the extension has been
                // deleted.
                unload(p_result.extension);
                p_result.extension = nullptr;
                p_result.error = error;
                return p_result;
            }
        }
    } catch (...) {
        unload(p_result.extension);
        throw;
    }
    return p_result;
}

// Takes an extension down completely: levels from the top, leftover classes, leftover objects, the
// registrations, the library, and last the Extension itself. Extension code can be called until
// the library is closed, hence this order. Failing to build a message only sets the memory flag
// and does not stop the teardown. p_extension is dangling afterwards.
void Engine::unload(Extension *p_extension) noexcept {
    // Only compares pointers, so a null, foreign or already unloaded extension is reported without
    // being dereferenced.
    auto found = std::find(impl_->extensions.begin(), impl_->extensions.end(), p_extension);
    if (found == impl_->extensions.end()) {
        try {
            impl_->error("unload: not an extension of this engine.");
        } catch (...) {
            impl_->out_of_memory.store(true);
        }
        return;
    }
    Extension::Impl *ext = p_extension->impl_.get();
    // Ends because take_level_down() lowers current_level by one before it calls the library: from
    // level 2 the library sees 2, 1, 0.
    while (ext->current_level >= 0) {
        ext->take_level_down();
    }
    // Whatever the library left behind must go while its code is still loaded: its classes
    // (last registered first), then its objects.
    try {
        std::string names;
        for (const auto &name : impl_->extension_class_order) {
            if (impl_->classes.at(name).owner == ext) {
                // Builds a quoted list: the first name adds 'A', a second one adds a comma and
                // 'B', giving 'A', 'B'.
                names += (names.empty() ? "'" : ", '") + name + "'";
            }
        }
        if (!names.empty()) {
            impl_->error("'" + ext->library_path + "' left class(es) " + names +
                         " registered at unload; removing them.");
        }
    } catch (...) {
        impl_->out_of_memory.store(true);
    }
    // Runs from the back by index, because the list shrinks during the loop and iterators would
    // not survive that.
    for (size_t i = impl_->extension_class_order.size(); i-- > 0;) {
        if (i >= impl_->extension_class_order.size()) {
            continue;  // removing a class freed instances whose code removed others
        }
        auto entry = impl_->classes.find(impl_->extension_class_order[i]);
        if (entry == impl_->classes.end() || entry->second.owner != ext) {
            continue;
        }
        // The name is moved into a local since the list element is erased next, while
        // remove_class() still needs the text.
        std::string name = std::move(impl_->extension_class_order[i]);  // moving needs no memory
        impl_->extension_class_order.erase(impl_->extension_class_order.begin() +
                                           static_cast<std::ptrdiff_t>(i));
        impl_->remove_class(name);
    }
    // After the classes, whose removal already freed their own instances; this picks up what
    // remains, such as objects that only carry a binding of the library.
    impl_->release_objects_of(ext);

    // Searched for again instead of using the earlier iterator, because library code has run since
    // and the list may have changed.
    impl_->extensions.erase(
        std::find(impl_->extensions.begin(), impl_->extensions.end(), p_extension));
    // Before the library_in_use() question below, so that this extension does not count as a user
    // of its own file.
    objects::unregister_extension(ext);
    if (ext->handle != nullptr) {
        std::lock_guard<std::recursive_mutex> closing(objects::library_mutex());
        {
            ActiveScope scope(impl_.get());  // static destructors of the library may still print
            system::close_library(ext->handle);
        }
        // A library that stays mapped keeps its static state into the next load; say so,
        // unless another extension still uses the same file.
        if (!objects::library_in_use(ext->library_path) &&
            system::library_still_loaded(ext->library_path)) {
            try {
                impl_->error("'" + ext->library_path + "' is still loaded after " +
                             system::kCloseLibraryCall + "; its static state survives.");
            } catch (...) {
                impl_->out_of_memory.store(true);
            }
        }
    }
    // Comes last because ext, with the handle and path used above, belongs to the Extension.
    delete p_extension;
}

// Returns a copy of the list, so a caller can unload extensions while going through it. The
// extensions themselves still belong to the engine.
std::vector<Extension *> Engine::extensions() const {
    return impl_->extensions;
}

bool Engine::class_exists(const std::string &p_class) const {
    return impl_->classes.count(p_class) != 0;
}

// Points into the class database, so the result must not be used after the class is unregistered
// or its extension unloaded; nullptr means no such class.
const ClassInfo *Engine::find_class(const std::string &p_class) const {
    auto found = impl_->classes.find(p_class);
    return found == impl_->classes.end() ? nullptr : &found->second.info;
}

std::vector<std::string> Engine::extension_class_names() const {
    return impl_->extension_class_order;
}

bool Engine::is_parent_class(const std::string &p_class, const std::string &p_ancestor) const {
    return impl_->is_parent_class(p_class, p_ancestor);
}

// Wraps create_instance() so that running out of memory yields an empty Instance and an error
// instead of an exception. As in load_step(), only a shortage that began during this call counts.
// r_error may be null.
Instance Engine::create(const std::string &p_class, std::string *r_error) {
    auto fail = [r_error](const std::string &p_message) {
        if (r_error != nullptr) {
            *r_error = p_message;
        }
        return Instance();
    };
    const bool memory_was_out = impl_->out_of_memory.load();
    try {
        Instance instance = create_instance(p_class, r_error);
        if (!memory_was_out && impl_->out_of_memory.load()) {
            // What the constructor built may lack parts; the instance goes again.
            instance = Instance();
            return fail("Cannot create an instance of '" + p_class + "': out of memory.");
        }
        return instance;
    } catch (...) {
        impl_->out_of_memory.store(true);  // Instance and messages need nothing but memory
        try {
            return fail("Cannot create an instance of '" + p_class + "': out of memory.");
        } catch (...) {
            return Instance();
        }
    }
}

// Engine classes are constructed directly, extension classes through their create_instance_func,
// whose result is then checked. Exceptions pass through to create().
Instance Engine::create_instance(const std::string &p_class, std::string *r_error) {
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
        if (p_class != "Object" && p_class != "RefCounted") {
            return fail("Cannot create an instance of '" + p_class +
                        "': the engine has it as a singleton only.");
        }
        return Instance(objects::construct_object(impl_.get(), p_class));
    }
    const ClassInfo &info = entry->info;
    // Ruled out before any library code runs. A class that lacks a create function is reported as
    // virtual unless it is marked abstract.
    if (info.is_abstract || info.is_virtual || info.creation_info.create_instance_func == nullptr) {
        return fail("Cannot create an instance of '" + p_class + "': the class is " +
                    (info.is_abstract ? "abstract." : "virtual."));
    }
    GDExtensionObjectPtr created = nullptr;
    {
        ActiveScope scope(impl_.get());
        call_extension("create_instance_func", [&] {
            // The second argument is the interface's p_notify_postinitialize; 1 asks for the
            // post-initialise notification to be sent.
            created = info.creation_info.create_instance_func(info.creation_info.class_userdata, 1);
        });
    }
    EngineObject *object = objects::find_object(created);
    // The pointer comes from library code, so it is looked up among the known objects before use.
    // An object belonging to another engine in the process is refused as well.
    if (object == nullptr || object->engine != impl_.get()) {
        return fail("Cannot create an instance of '" + p_class +
                    "': create_instance_func returned no engine object.");
    }
    // Wrapped before the remaining checks, so that a failing one lets go of the object when it
    // returns. The message reads class_name first, while the Instance still holds the object.
    Instance instance(object);
    if (!object->has_instance || object->class_name != p_class) {
        return fail("Cannot create an instance of '" + p_class +
                    "': create_instance_func attached no instance of that class (the object "
                    "reports '" +
                    object->class_name + "').");
    }
    return instance;
}

// Refers to the live list, not a snapshot: later output shows up in it and clear_captured()
// empties it. The same holds for error_lines() and editor_help_documents().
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
    std::lock_guard<std::mutex> lock(impl_->capture_mutex);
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

// The value the library wrote into its initialization structure during the entry function.
GDExtensionInitializationLevel Extension::minimum_level() const {
    return impl_->initialization.minimum_initialization_level;
}

int Extension::current_level() const {
    return impl_->current_level;
}

// The address of the Impl is the library's identity: start() passes it to the entry function, and
// bindings and instance owners are compared with it at unload.
GDExtensionClassLibraryPtr Extension::library_token() const {
    return impl_.get();
}

// Levels go up one at a time: a new extension stands at -1 and accepts only 0, then 1, and so on.
// Returns an empty string on success, otherwise the reason.
std::string Extension::initialize_level(GDExtensionInitializationLevel p_level) {
    const int level = static_cast<int>(p_level);
    if (level != impl_->current_level + 1 || level >= GDEXTENSION_MAX_INITIALIZATION_LEVEL) {
        return "Cannot initialise level " + std::to_string(level) + " of '" + impl_->library_path +
               "': the next level is " + std::to_string(impl_->current_level + 1) + ".";
    }
    if (impl_->initialization.initialize == nullptr) {
        return "Cannot initialise '" + impl_->library_path + "': it has no initialize function.";
    }
    // Raised before the call, so that a level whose initialisation fails halfway is still
    // de-initialised by unload().
    impl_->current_level = level;
    bool returned = false;
    {
        ActiveScope scope(impl_->engine);
        returned = call_extension("initialize", [&] {
            impl_->initialization.initialize(impl_->initialization.userdata, p_level);
        });
    }
    if (!returned) {
        return "Initialising level " + std::to_string(level) + " of '" + impl_->library_path +
               "' failed: " +
               (impl_->engine->out_of_memory.load() ? "out of memory."
                                                    : "an exception came out of it.");
    }
    return std::string();
}

// Only the current level can be taken down: at level 2, asking for 1 is refused until 2 is gone.
// The test for a negative level covers an extension with nothing initialised, whose current level
// of -1 would otherwise match.
std::string Extension::deinitialize_level(GDExtensionInitializationLevel p_level) {
    const int level = static_cast<int>(p_level);
    if (level != impl_->current_level || level < 0) {
        return "Cannot de-initialise level " + std::to_string(level) + " of '" +
               impl_->library_path + "': the current level is " +
               std::to_string(impl_->current_level) + ".";
    }
    impl_->take_level_down();
    return std::string();
}

void Extension::Impl::take_level_down() noexcept {
    const int level = current_level;
    if (level < 0) {
        return;
    }
    // Lowered before the call, so that library code asking for the current level, or setting off
    // another teardown, does not meet the same level twice. The local copy keeps the number to
    // pass on.
    current_level = level - 1;
    // start() wipes this pointer when the entry function fails; the level still counts down then,
    // so the loop in unload() ends.
    if (initialization.deinitialize != nullptr) {
        ActiveScope scope(engine);
        call_extension("deinitialize", [&] {
            initialization.deinitialize(initialization.userdata,
                                        static_cast<GDExtensionInitializationLevel>(level));
        });
    }
}

}  // namespace engine
}  // namespace orvane
