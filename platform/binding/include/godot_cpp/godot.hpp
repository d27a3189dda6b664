// Library initialisation: the entry's initialisation object, level dispatch and the interface
// functions fetched from the engine.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/core/interface_functions.hpp>

#include <memory>
#include <vector>

namespace godot {

namespace internal {

extern "C" GDExtensionInterfaceGetProcAddress gdextension_interface_get_proc_address;
extern "C" GDExtensionClassLibraryPtr library;
extern "C" void *token;
extern "C" GDExtensionGodotVersion godot_version;

// The interface functions the layer uses (core/interface_functions.hpp); null until
// GDExtensionBinding::init loaded all of them.
extern "C" GDExtensionInterfacePrintError gdextension_interface_print_error;
#define ORVANE_DECLARE_INTERFACE_FUNCTION(m_name, m_type) \
    extern "C" m_type gdextension_interface_##m_name;
ORVANE_BINDING_INTERFACE_FUNCTIONS(ORVANE_DECLARE_INTERFACE_FUNCTION)
#undef ORVANE_DECLARE_INTERFACE_FUNCTION

// Reports an error through the engine's print_error, or on stderr while no engine is connected.
void report_error(const char *p_description, const char *p_function, const char *p_file,
                  int32_t p_line) noexcept;

// Documentation data of the library: registered once, at load, by the generated documentation unit.
class DocDataRegistration {
public:
    DocDataRegistration(const char *p_hash, int p_uncompressed_size, int p_compressed_size,
                        const unsigned char *p_data);
};

// Stand-in extra: the record kept by the first DocDataRegistration (nullptr when there was none).
struct DocData {
    const char *hash;
    int uncompressed_size;
    int compressed_size;
    const unsigned char *data;
};
const DocData *get_registered_doc_data();

}  // namespace internal

enum ModuleInitializationLevel {
    MODULE_INITIALIZATION_LEVEL_CORE = GDEXTENSION_INITIALIZATION_CORE,
    MODULE_INITIALIZATION_LEVEL_SERVERS = GDEXTENSION_INITIALIZATION_SERVERS,
    MODULE_INITIALIZATION_LEVEL_SCENE = GDEXTENSION_INITIALIZATION_SCENE,
    MODULE_INITIALIZATION_LEVEL_EDITOR = GDEXTENSION_INITIALIZATION_EDITOR,
    MODULE_INITIALIZATION_LEVEL_MAX
};

class GDExtensionBinding {
public:
    using Callback = void (*)(ModuleInitializationLevel p_level);

    struct InitData {
        GDExtensionInitializationLevel minimum_initialization_level =
            GDEXTENSION_INITIALIZATION_CORE;
        Callback init_callback = nullptr;
        Callback terminate_callback = nullptr;
    };

    // Owns every InitData made by an InitObject; they live until the library is unloaded.
    class InitDataList {
        std::vector<std::unique_ptr<InitData>> data;

    public:
        // Takes p_cb over; false (and p_cb deleted) when the list cannot grow.
        bool add(InitData *p_cb) noexcept;
    };

    static bool api_initialized;
    static int level_initialized[MODULE_INITIALIZATION_LEVEL_MAX];
    static InitDataList initdata;

    // The entry's work; nothing is thrown out of these (see core/border.hpp). A level whose
    // initializer throws is reported and taken down again: the classes it registered so far are
    // unregistered, and the level counts as not initialised.
    static GDExtensionBool init(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                                GDExtensionClassLibraryPtr p_library, InitData *p_init_data,
                                GDExtensionInitialization *r_initialization) noexcept;

    static void initialize_level(void *p_userdata, GDExtensionInitializationLevel p_level) noexcept;
    static void deinitialize_level(void *p_userdata,
                                   GDExtensionInitializationLevel p_level) noexcept;

    // Nothing of it throws: when its InitData cannot be made, the setters do nothing and init()
    // reports that and refuses the load.
    class InitObject {
        GDExtensionInterfaceGetProcAddress get_proc_address;
        GDExtensionClassLibraryPtr library;
        GDExtensionInitialization *initialization;
        mutable InitData *init_data = nullptr;

    public:
        InitObject(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                   GDExtensionClassLibraryPtr p_library,
                   GDExtensionInitialization *r_initialization) noexcept;

        void register_initializer(Callback p_init) const noexcept;
        void register_terminator(Callback p_init) const noexcept;
        void set_minimum_library_initialization_level(
            ModuleInitializationLevel p_level) const noexcept;

        GDExtensionBool init() const noexcept;
    };
};

}  // namespace godot
