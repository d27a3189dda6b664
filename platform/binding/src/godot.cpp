// Library initialisation: InitObject, GDExtensionBinding::init and the level dispatch.
#include <godot_cpp/godot.hpp>

#include <godot_cpp/core/border.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/version.hpp>
#include <orvane_plugin/exceptions.hpp>
#include "variant/builtin_bindings.hpp"

#include <cstdio>
#include <new>
#include <vector>

namespace godot {

namespace internal {

extern "C" {
GDExtensionInterfaceGetProcAddress gdextension_interface_get_proc_address = nullptr;
GDExtensionClassLibraryPtr library = nullptr;
void *token = nullptr;
GDExtensionGodotVersion godot_version = {0, 0, 0, nullptr};

GDExtensionInterfacePrintError gdextension_interface_print_error = nullptr;
#define ORVANE_DEFINE_INTERFACE_FUNCTION(m_name, m_type) \
    m_type gdextension_interface_##m_name = nullptr;
ORVANE_BINDING_INTERFACE_FUNCTIONS(ORVANE_DEFINE_INTERFACE_FUNCTION)
#undef ORVANE_DEFINE_INTERFACE_FUNCTION
}

namespace {

// Constant-initialised, so a registration made while other static objects are built is safe.
DocData doc_data = {nullptr, 0, 0, nullptr};
bool doc_data_registered = false;

// Releases the names the library keeps and forgets every interface function, so that a refused or
// finished load leaves nothing half set;
// only the allocator's stay: memory from the engine allocator goes back to it, also when the engine
// frees an instance binding after the library's last level went down.
void clear_interface() {
    const GDExtensionInterfaceMemAlloc mem_alloc = gdextension_interface_mem_alloc;
    const GDExtensionInterfaceMemRealloc mem_realloc = gdextension_interface_mem_realloc;
    const GDExtensionInterfaceMemFree mem_free = gdextension_interface_mem_free;
    // The library's own names go back to the engine while it can still take them.
    LibraryName::release_all();
    clear_builtin_bindings();
    gdextension_interface_get_proc_address = nullptr;
    library = nullptr;
    token = nullptr;
    gdextension_interface_print_error = nullptr;
#define ORVANE_CLEAR_INTERFACE_FUNCTION(m_name, m_type) gdextension_interface_##m_name = nullptr;
    ORVANE_BINDING_INTERFACE_FUNCTIONS(ORVANE_CLEAR_INTERFACE_FUNCTION)
#undef ORVANE_CLEAR_INTERFACE_FUNCTION
    gdextension_interface_mem_alloc = mem_alloc;
    gdextension_interface_mem_realloc = mem_realloc;
    gdextension_interface_mem_free = mem_free;
}

template <typename F>
bool load_function(F &r_function, const char *p_name) {
    r_function = reinterpret_cast<F>(gdextension_interface_get_proc_address(p_name));
    if (r_function == nullptr) {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Unable to load GDExtension interface function %s()", p_name);
        report_error(message, "init", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Whether an engine of version p_major.p_minor.p_patch can load a library built for this layer's
// interface version: it must not be older.
bool is_engine_compatible(uint32_t p_major, uint32_t p_minor, uint32_t p_patch) {
    if (p_major != GODOT_VERSION_MAJOR) {
        return p_major > GODOT_VERSION_MAJOR;
    }
    if (p_minor != GODOT_VERSION_MINOR) {
        return p_minor > GODOT_VERSION_MINOR;
    }
    return p_patch >= GODOT_VERSION_PATCH;
}

// Whether the engine called a level function with our init data and a real level; reported if not.
bool is_level_call_valid(void *p_userdata, GDExtensionInitializationLevel p_level,
                         const char *p_function) {
    if (p_userdata == nullptr || p_level < GDEXTENSION_INITIALIZATION_CORE ||
        p_level >= GDEXTENSION_MAX_INITIALIZATION_LEVEL) {
        report_error("Invalid initialization level.", p_function, __FILE__, __LINE__);
        return false;
    }
    return true;
}

}  // namespace

void report_error(const char *p_description, const char *p_function, const char *p_file,
                  int32_t p_line) noexcept {
    if (gdextension_interface_print_error != nullptr) {
        gdextension_interface_print_error(p_description, p_function, p_file, p_line, false);
    } else {
        std::fprintf(stderr, "ERROR: %s\n   at: %s (%s:%d)\n", p_description, p_function, p_file,
                     static_cast<int>(p_line));
    }
}

DocDataRegistration::DocDataRegistration(const char *p_hash, int p_uncompressed_size,
                                         int p_compressed_size, const unsigned char *p_data) {
    if (doc_data_registered) {
        std::printf(
            "ERROR: Attempting to register documentation data when we already have some - "
            "discarding.\n");
        return;
    }
    doc_data = {p_hash, p_uncompressed_size, p_compressed_size, p_data};
    doc_data_registered = true;
}

const DocData *get_registered_doc_data() {
    return doc_data_registered ? &doc_data : nullptr;
}

}  // namespace internal

bool GDExtensionBinding::api_initialized = false;
int GDExtensionBinding::level_initialized[MODULE_INITIALIZATION_LEVEL_MAX] = {0};
GDExtensionBinding::InitDataList GDExtensionBinding::initdata;

bool GDExtensionBinding::InitDataList::add(InitData *p_cb) noexcept {
    std::unique_ptr<InitData> owned(p_cb);
    ORVANE_TRY {
        data.push_back(std::move(owned));
        return true;
    }
    ORVANE_CATCH(...) {}
    return false;  // owned still holds it and deletes it
}

GDExtensionBool GDExtensionBinding::init(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                                         GDExtensionClassLibraryPtr p_library,
                                         InitData *p_init_data,
                                         GDExtensionInitialization *r_initialization) noexcept {
    if (p_get_proc_address == nullptr || r_initialization == nullptr) {
        internal::report_error("Invalid arguments to the library entry.", __func__, __FILE__,
                               __LINE__);
        return false;
    }
    if (p_init_data == nullptr || p_init_data->init_callback == nullptr) {
        // Nothing is loaded yet: report through the engine's print_error if it has one.
        auto print_error =
            reinterpret_cast<GDExtensionInterfacePrintError>(p_get_proc_address("print_error"));
        if (print_error != nullptr) {
            print_error("Initialization callback must be defined.", __func__, __FILE__, __LINE__,
                        false);
        } else {
            std::printf("ERROR: Initialization callback must be defined.\n");
        }
        return false;
    }

    if (api_initialized) {
        r_initialization->initialize = initialize_level;
        r_initialization->deinitialize = deinitialize_level;
        r_initialization->userdata = p_init_data;
        r_initialization->minimum_initialization_level = p_init_data->minimum_initialization_level;
        return true;
    }

    internal::gdextension_interface_print_error =
        reinterpret_cast<GDExtensionInterfacePrintError>(p_get_proc_address("print_error"));
    if (internal::gdextension_interface_print_error == nullptr) {
        std::printf("ERROR: Unable to load GDExtension interface function print_error().\n");
        return false;
    }

    internal::gdextension_interface_get_proc_address = p_get_proc_address;
    internal::library = p_library;
    internal::token = p_library;

    if (!internal::load_function(internal::gdextension_interface_get_godot_version,
                                 "get_godot_version")) {
        internal::clear_interface();
        return false;
    }
    internal::gdextension_interface_get_godot_version(&internal::godot_version);

    if (!internal::is_engine_compatible(internal::godot_version.major,
                                        internal::godot_version.minor,
                                        internal::godot_version.patch)) {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "Cannot load a GDExtension built for Godot %d.%d.%d using an older version "
                      "of Godot (%u.%u.%u).",
                      GODOT_VERSION_MAJOR, GODOT_VERSION_MINOR, GODOT_VERSION_PATCH,
                      internal::godot_version.major, internal::godot_version.minor,
                      internal::godot_version.patch);
        internal::gdextension_interface_print_error(message, "init", __FILE__, __LINE__, false);
        internal::clear_interface();
        return false;
    }

    using namespace internal;
    // In the list's order; the first one missing is reported and ends the load.
    bool loaded = true;
#define ORVANE_LOAD_INTERFACE_FUNCTION(m_name, m_type) \
    loaded = loaded && load_function(gdextension_interface_##m_name, #m_name);
    ORVANE_BINDING_INTERFACE_FUNCTIONS(ORVANE_LOAD_INTERFACE_FUNCTION)
#undef ORVANE_LOAD_INTERFACE_FUNCTION
    if (!loaded) {
        clear_interface();
        return false;
    }

    // The engine's constructors, destructors, operators and methods of the value types, by name and
    // hash. The engine reports each one it does not have (or could not look up: its names are
    // engine values); without all of them the load is refused rather than calls skipped later.
    BuiltinLookup lookup = BuiltinLookup::OUT_OF_MEMORY;
    ORVANE_TRY {
        lookup = init_builtin_bindings();
    }
    ORVANE_CATCH(...) {
        report_current_exception("init");
        clear_interface();
        return false;
    }
    if (lookup != BuiltinLookup::COMPLETE) {
        if (lookup == BuiltinLookup::OUT_OF_MEMORY) {
            report_out_of_memory("init");
        } else {
            report_error("The engine did not give every function this library needs; not loaded.",
                         "init", __FILE__, __LINE__);
        }
        clear_interface();
        return false;
    }

    r_initialization->initialize = initialize_level;
    r_initialization->deinitialize = deinitialize_level;
    r_initialization->userdata = p_init_data;
    r_initialization->minimum_initialization_level = p_init_data->minimum_initialization_level;

    api_initialized = true;
    return true;
}

void GDExtensionBinding::initialize_level(void *p_userdata,
                                          GDExtensionInitializationLevel p_level) noexcept {
    if (!internal::is_level_call_valid(p_userdata, p_level, __func__)) {
        return;
    }
    ClassDB::current_level = p_level;

    InitData *init_data = static_cast<InitData *>(p_userdata);
    ORVANE_TRY {
        if (init_data->init_callback != nullptr) {
            init_data->init_callback(static_cast<ModuleInitializationLevel>(p_level));
        }
    }
    ORVANE_CATCH(...) {
        // A level that came up part-way is taken down again, so the engine never sees a class
        // registered without all of its methods.
        internal::report_current_exception(__func__);
        if (level_initialized[p_level] == 0) {
            ClassDB::deinitialize(p_level);
        }
        return;
    }

    if (level_initialized[p_level] == 0) {
        ClassDB::initialize(p_level);
    }
    level_initialized[p_level]++;

    if (p_level == GDEXTENSION_INITIALIZATION_EDITOR) {
        const internal::DocData *docs = internal::get_registered_doc_data();
        // Empty documentation data is not handed to the editor. Unpacking documentation is the
        // engine's job in godot-cpp; this layer carries no decompressor, so packed documentation
        // is reported rather than handed over half-read.
        if (docs != nullptr && docs->uncompressed_size > 0) {
            internal::report_error(
                "Documentation data is packed and this binding layer cannot unpack it; not loaded.",
                __func__, __FILE__, __LINE__);
        }
    }
}

void GDExtensionBinding::deinitialize_level(void *p_userdata,
                                            GDExtensionInitializationLevel p_level) noexcept {
    if (!internal::is_level_call_valid(p_userdata, p_level, __func__)) {
        return;
    }
    ClassDB::current_level = p_level;

    InitData *init_data = static_cast<InitData *>(p_userdata);
    if (init_data->terminate_callback != nullptr) {
        // The level goes down whatever the terminator did.
        internal::call_guarded(__func__, [&] {
            init_data->terminate_callback(static_cast<ModuleInitializationLevel>(p_level));
        });
    }

    if (level_initialized[p_level] > 0) {
        level_initialized[p_level]--;
        if (level_initialized[p_level] == 0) {
            ClassDB::deinitialize(p_level);
        }
    }

    // Once every level is down the engine is done with the library: the interface is forgotten (so
    // nothing calls into an engine that is going away) and a later entry call fetches it anew.
    bool any_level_up = false;
    for (int level : level_initialized) {
        any_level_up = any_level_up || level > 0;
    }
    if (p_level == GDEXTENSION_INITIALIZATION_CORE && !any_level_up) {
        api_initialized = false;
        internal::clear_interface();
    }
}

GDExtensionBinding::InitObject::InitObject(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                                           GDExtensionClassLibraryPtr p_library,
                                           GDExtensionInitialization *r_initialization) noexcept
    : get_proc_address(p_get_proc_address),
      library(p_library),
      initialization(r_initialization),
      init_data(new (std::nothrow) InitData()) {
    if (init_data != nullptr && !GDExtensionBinding::initdata.add(init_data)) {
        init_data = nullptr;  // the list deleted it
    }
}

void GDExtensionBinding::InitObject::register_initializer(Callback p_init) const noexcept {
    if (init_data != nullptr) {
        init_data->init_callback = p_init;
    }
}

void GDExtensionBinding::InitObject::register_terminator(Callback p_init) const noexcept {
    if (init_data != nullptr) {
        init_data->terminate_callback = p_init;
    }
}

void GDExtensionBinding::InitObject::set_minimum_library_initialization_level(
    ModuleInitializationLevel p_level) const noexcept {
    if (init_data != nullptr) {
        init_data->minimum_initialization_level =
            static_cast<GDExtensionInitializationLevel>(p_level);
    }
}

GDExtensionBool GDExtensionBinding::InitObject::init() const noexcept {
    if (init_data == nullptr) {
        // Nothing is connected yet: the engine's print_error is fetched for this one line.
        const auto print_error =
            get_proc_address != nullptr
                ? reinterpret_cast<GDExtensionInterfacePrintError>(get_proc_address("print_error"))
                : nullptr;
        if (print_error != nullptr) {
            print_error("init: out of memory.", "init", __FILE__, __LINE__, false);
        } else {
            std::fputs("ERROR: init: out of memory.\n", stderr);
        }
        return false;
    }
    return GDExtensionBinding::init(get_proc_address, library, init_data, initialization);
}

}  // namespace godot
