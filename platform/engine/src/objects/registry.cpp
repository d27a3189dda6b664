// The process-wide registries (engines alive, library tokens, engine objects, class tags), the
// engine in charge, and the error and print capture every part of the host reports through.
#include "../host.hpp"
#include "state.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace orvane {
namespace engine {
namespace objects {
namespace {

// State shared by all engines of the process, guarded by the one mutex, which is not recursive:
// code holding it must not call another function here that locks it. An engine object is entered
// twice, by address in objects and by instance id in ids, and both entries have to come and go
// together. The pointers are not owned; whoever deletes an object or extension has to take it out
// first.
struct Registry {
    std::mutex mutex;
    std::vector<Engine::Impl *> engines;  // creation order
    std::unordered_set<const void *> extensions;
    std::unordered_map<const void *, EngineObject *> objects;
    std::unordered_map<uint64_t, EngineObject *> ids;
    uint64_t last_id = 0;
    std::set<std::string> tags;
};

// Lives until the process ends, in static storage: making it needs no memory (it may be first
// needed to say that memory ran out).
Registry &registry() {
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    // The language runs this initialiser once, even when several threads arrive together. Nothing
    // calls the destructor, so code that runs during static destruction can still use the
    // registry.
    static Registry *const instance = new (storage) Registry();
    return *instance;
}

// Each thread has its own value, so a scope opened on one thread does not change the engine in
// charge on another.
thread_local Engine::Impl *t_active = nullptr;

}  // namespace

// Scopes nest by remembering the engine before them: opening A, then B, and closing both gives A,
// B, A and then the value from before. They must therefore end in reverse order, on the thread
// that opened them.
ActiveScope::ActiveScope(Engine::Impl *p_engine) : previous_(t_active) {
    t_active = p_engine;
}

ActiveScope::~ActiveScope() {
    t_active = previous_;
}

// The thread's own scope decides first, without a lock. Otherwise it is the engine registered
// last: with A and B registered it is B, and A again once B is unregistered.
Engine::Impl *engine_in_charge() {
    if (t_active != nullptr) {
        return t_active;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.engines.empty() ? nullptr : r.engines.back();
}

void register_engine(Engine::Impl *p_engine) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.engines.push_back(p_engine);
}

void unregister_engine(Engine::Impl *p_engine) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.engines.erase(std::remove(r.engines.begin(), r.engines.end(), p_engine), r.engines.end());
}

// Only compares addresses and does not look into p_engine, so it can be asked about an engine that
// may already be gone.
bool engine_alive(const Engine::Impl *p_engine) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return std::find(r.engines.begin(), r.engines.end(), p_engine) != r.engines.end();
}

std::recursive_mutex &library_mutex() {
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    // Recursive, so that a thread already holding it can lock it again, for instance when a
    // library's static constructor leads to another load.
    static std::recursive_mutex *const mutex = new (storage) std::recursive_mutex();  // to the end
    return *mutex;
}

// Paths are compared as plain text, so two spellings of one file count as different. The asking
// extension counts too while it is registered; to learn about the others only, it has to be
// unregistered first.
bool library_in_use(const std::string &p_path) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const void *token : r.extensions) {
        if (static_cast<const Extension::Impl *>(token)->library_path == p_path) {
            return true;
        }
    }
    return false;
}

// The token is looked up as a bare address and cast only when it is registered, so an unknown or
// outdated one gives nullptr without being read.
Extension::Impl *find_extension(const void *p_token) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.extensions.count(p_token) != 0
               ? static_cast<Extension::Impl *>(const_cast<void *>(p_token))
               : nullptr;
}

const Engine::Impl *register_extension(Extension::Impl *p_extension) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Opening a library that is already loaded gives the same dlopen handle again, which is how a
    // second use is noticed. In-process libraries have no handle and skip the check. Check and
    // insertion share one lock, so two threads cannot both register the same handle.
    if (p_extension->handle != nullptr) {
        for (const void *token : r.extensions) {
            const auto *other = static_cast<const Extension::Impl *>(token);
            if (other->handle == p_extension->handle) {
                return other->engine;
            }
        }
    }
    r.extensions.insert(p_extension);
    return nullptr;
}

void unregister_extension(Extension::Impl *p_extension) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.extensions.erase(p_extension);
}

EngineObject *find_object(const void *p_object) {
    if (p_object == nullptr) {
        return nullptr;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.objects.find(p_object);
    return found == r.objects.end() ? nullptr : found->second;
}

// Ids are counted up from 1, so 0 finds nothing.
EngineObject *find_object_by_id(uint64_t p_id) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.ids.find(p_id);
    return found == r.ids.end() ? nullptr : found->second;
}

std::vector<EngineObject *> objects_of(const Engine::Impl *p_engine) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<EngineObject *> found;
    for (const auto &entry : r.objects) {
        if (entry.second->engine == p_engine) {
            found.push_back(entry.second);
        }
    }
    // Oldest first, so that what is freed follows creation order.
    std::sort(found.begin(), found.end(),
              [](const EngineObject *a, const EngineObject *b) { return a->id < b->id; });
    return found;
}

// Meant to be called in a loop, starting from 0 and passing on the id last returned: with ids 3, 7
// and 9, passing 3 gives 7, and 9 gives nullptr. As it starts a new scan each time and keeps no
// iterator, objects may be freed or added between calls.
EngineObject *next_object_of(const Engine::Impl *p_engine, uint64_t p_after_id) noexcept {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    EngineObject *next = nullptr;
    for (const auto &entry : r.objects) {
        EngineObject *object = entry.second;
        if (object->engine == p_engine && object->id > p_after_id &&
            (next == nullptr || object->id < next->id)) {
            next = object;
        }
    }
    return next;
}

EngineObject *construct_object(Engine::Impl *p_engine, const std::string &p_engine_class) {
    auto *object = new EngineObject();
    try {
        // Room for the usual bindings (the extension's own, the bindings' wrapper), so that
        // object_set_instance_binding needs no memory while an extension constructs the object.
        object->bindings.reserve(2);
    } catch (...) {
        delete object;
        throw;
    }
    object->engine = p_engine;
    object->engine_class = p_engine_class;
    object->class_name = p_engine_class;
    object->ref_counted = p_engine_class == "RefCounted";
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Counted under the lock, so ids are unique and rise in order of registration. They are not
    // reused; a failed registration below merely leaves a gap.
    object->id = ++r.last_id;
    try {
        r.objects.emplace(object, object);
        r.ids.emplace(object->id, object);
    } catch (...) {
        // When the second emplace fails, the first entry is already in and would point to a
        // deleted object. If the first one failed, erasing finds nothing and does no harm.
        r.objects.erase(object);
        delete object;
        throw;
    }
    return object;
}

namespace internal {

// Forgets the object in the registries (the object itself is deleted by the caller).
void forget_object(EngineObject *p_object) noexcept {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The id is read from the object itself, so this has to run before the object is deleted.
    r.objects.erase(p_object);
    r.ids.erase(p_object->id);
}

}  // namespace internal

const void *class_tag(const std::string &p_class) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The tag is the address of the name inside the set. Set elements do not move when others are
    // added, and inserting a known name yields the existing element, so a class gets the same tag
    // each time.
    return &*r.tags.insert(p_class).first;
}

const std::string *class_of_tag(const void *p_tag) {
    if (p_tag == nullptr) {
        return nullptr;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const std::string &name : r.tags) {
        // Compares addresses, not text, so p_tag is not read and an unknown pointer gives nullptr.
        if (static_cast<const void *>(&name) == p_tag) {
            return &name;
        }
    }
    return nullptr;
}

}  // namespace objects

// --- capture ---

void Engine::Impl::record(OutputKind p_kind, const std::string &p_line) noexcept {
    try {
        // The lock ends with the try block, before the listener is called, so a listener may
        // itself print or report without blocking on capture_mutex.
        std::lock_guard<std::mutex> lock(capture_mutex);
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
    } catch (...) {
        out_of_memory.store(true);  // the line is lost; the flag says so
    }
    if (options.output_listener) {
        // The listener hears of the line even if storing it failed. Its exceptions stop here,
        // since one leaving a noexcept function would end the process; running out of memory is
        // also flagged.
        try {
            options.output_listener(p_kind, p_line);
        } catch (const std::bad_alloc &) {
            out_of_memory.store(true);
        } catch (...) {
        }
    }
}

bool follows_out_of_memory() noexcept {
    const Engine::Impl *engine = objects::engine_in_charge();
    return engine != nullptr && engine->out_of_memory.load();
}

bool follows_out_of_memory(const std::string &p_name) noexcept {
    // An empty name alone proves nothing; it counts only when the engine in charge has already
    // been marked as out of memory.
    return p_name.empty() && follows_out_of_memory();
}

void note_out_of_memory() noexcept {
    if (Engine::Impl *engine = objects::engine_in_charge()) {
        engine->out_of_memory.store(true);
    }
}

namespace {

// Writes a line to the standard streams when no engine is alive to capture it. With an engine
// in charge, a line whose text cannot even be built is not written anywhere: the engine is
// marked as out of memory instead.
void record_line(OutputKind p_kind, const std::string &p_line) noexcept {
    if (Engine::Impl *engine = objects::engine_in_charge()) {
        engine->record(p_kind, p_line);
        return;
    }
    std::FILE *stream = p_kind == OutputKind::Print ? stdout : stderr;
    std::fprintf(stream, "%s\n", p_line.c_str());
}

void record_prefixed(const char *p_prefix, const std::string &p_description) noexcept {
    try {
        // Joining prefix and text needs memory, and that is what the handler is for; record_line
        // itself does not throw.
        record_line(OutputKind::Error, p_prefix + p_description);
    } catch (...) {
        if (objects::engine_in_charge() != nullptr) {
            note_out_of_memory();
        } else {
            // Passes the two parts separately, so the line is written without building a joined
            // string.
            std::fprintf(stderr, "%s%s\n", p_prefix, p_description.c_str());
        }
    }
}

}  // namespace

void report_error(const std::string &p_description) noexcept {
    record_prefixed("ERROR: ", p_description);
}

void report_warning(const std::string &p_description) noexcept {
    record_prefixed("WARNING: ", p_description);
}

void report_error_text(const std::string &p_line) noexcept {
    // Adds no prefix: the line is recorded exactly as given.
    record_line(OutputKind::Error, p_line);
}

void report_print(const std::string &p_line) noexcept {
    record_line(OutputKind::Print, p_line);
}

std::string unsupported_message(const char *p_what) {
    return std::string(p_what != nullptr ? p_what : "(unnamed)") + " is not supported by this host";
}

void report_unsupported(const char *p_what) noexcept {
    try {
        // Building the message can throw, before report_error is even entered; the handler then
        // does what record_prefixed does.
        report_error(unsupported_message(p_what));
    } catch (...) {
        if (objects::engine_in_charge() != nullptr) {
            note_out_of_memory();
        } else {
            std::fprintf(stderr, "ERROR: %s is not supported by this host\n",
                         p_what != nullptr ? p_what : "(unnamed)");
        }
    }
}

bool is_withheld(const char *p_name) noexcept {
    if (p_name == nullptr) {
        return false;
    }
    try {
        Engine::Impl *engine = objects::engine_in_charge();
        return engine != nullptr && engine->options.withheld_functions.count(p_name) != 0;
    } catch (...) {
        // A lookup that fails counts as not withheld, because the function may not throw.
        return false;
    }
}

void report_current_exception(const char *p_what) noexcept {
    const char *reason = "an unknown exception";
    // Declared outside the try blocks because reason may point into it and is still read by the
    // last handler.
    std::string text;
    try {
        try {
            // Rethrows the exception being handled to find out its type, so this function may only
            // be called from within a catch block; with none active, the process would terminate.
            throw;
        } catch (const std::bad_alloc &) {
            // The engine is marked before the message is built, so the flag is set even if there
            // is no memory for the text. With p_what "f" the line becomes "ERROR: f: out of
            // memory."
            note_out_of_memory();
            reason = "out of memory";
        } catch (const std::exception &p_exception) {
            text = p_exception.what();
            reason = text.c_str();
        } catch (...) {
        }
        report_error(std::string(p_what != nullptr ? p_what : "an interface function") + ": " +
                     reason + ".");
    } catch (...) {
        if (objects::engine_in_charge() != nullptr) {
            note_out_of_memory();
        } else {
            std::fprintf(stderr, "ERROR: %s: %s.\n",
                         p_what != nullptr ? p_what : "an interface function", reason);
        }
    }
}

}  // namespace engine
}  // namespace orvane
