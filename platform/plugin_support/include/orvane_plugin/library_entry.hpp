// The entry of a plug-in library, shared by every plug-in: nothing leaves it, or the level
// callbacks it hands to the engine, by exception, whichever binding library the plug-in is built
// on. A plug-in links its own C++ runtime; an exception of that runtime that reaches an engine
// frame ends the process.
//
// Include it in the one unit that defines the library's entry.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/godot.hpp>
#include <orvane_plugin/exceptions.hpp>
#if defined(ORVANE_PLUGIN_OWN_ALLOCATION_FUNCTIONS)
#include <orvane_plugin/allocation_functions.hpp>
#endif

#include <cstdio>
#include <new>

namespace orvane_plugin {

// Reports "<p_function>: out of memory." (or that an unexpected exception was caught) through
// p_print_error, the engine's, or on stderr while it is null.
inline void report_failure(GDExtensionInterfacePrintError p_print_error, const char *p_function,
                           bool p_out_of_memory) noexcept {
    char description[128];
    std::snprintf(description, sizeof(description), "%s: %s", p_function,
                  p_out_of_memory ? "out of memory." : "an unexpected exception was caught.");
    if (p_print_error != nullptr) {
        p_print_error(description, p_function, __FILE__, __LINE__, false);
    } else {
        std::fprintf(stderr, "ERROR: %s\n", description);
    }
}

namespace detail {

using LevelCallback = void (*)(void *p_userdata, GDExtensionInitializationLevel p_level);

// The level callbacks the binding library filled in at init (one entry per library).
inline LevelCallback binding_initialize = nullptr;
inline LevelCallback binding_deinitialize = nullptr;

// Runs one of the binding library's level callbacks. godot-cpp's register its classes with the
// engine after the plug-in's initializer returned and unregister them after its terminator, and
// let what is thrown there (std::bad_alloc) out; the binding layer of this project throws nothing
// out of them, so there this costs a call.
inline void run_level(const char *p_function, LevelCallback p_callback, void *p_userdata,
                      GDExtensionInitializationLevel p_level) noexcept {
    if (p_callback == nullptr) {
        return;
    }
    bool out_of_memory = false;
    ORVANE_TRY {
        p_callback(p_userdata, p_level);
        return;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        out_of_memory = true;
    }
    ORVANE_CATCH(...) {}
    report_failure(godot::internal::gdextension_interface_print_error, p_function, out_of_memory);
}

inline void initialize_level(void *p_userdata, GDExtensionInitializationLevel p_level) noexcept {
    run_level(__func__, binding_initialize, p_userdata, p_level);
}

inline void deinitialize_level(void *p_userdata, GDExtensionInitializationLevel p_level) noexcept {
    run_level(__func__, binding_deinitialize, p_userdata, p_level);
}

#if defined(__linux__)
// Destroys the library's static objects when the library is unloaded (dlclose), not after. Their
// destructors are registered with the C library under the library's handle __dso_handle, and
// __cxa_finalize with that handle runs them. gcc links its start file crtbeginS.o, whose exit code
// makes that call (and then finds nothing left to run); zig links none, and without this the C
// library ran them at process exit, in the unloaded library's code (a crash in exit()).
extern "C" void finalize_static_objects_of(void *p_dso_handle) __asm__("__cxa_finalize");
extern "C" __attribute__((visibility("hidden"))) void *library_dso_handle __asm__("__dso_handle");

__attribute__((destructor)) static void finalize_static_objects() noexcept {
    finalize_static_objects_of(&library_dso_handle);
}
#endif

}  // namespace detail

// The initializer of a plug-in whose classes all belong to the scene level: registers `Classes`
// in order. A class that cannot be registered in full is reported ("register_scene_classes: out
// of memory.") and what the level registered so far is unregistered again, so no half-registered
// class is left for a script to meet.
template <typename... Classes>
void register_scene_classes(godot::ModuleInitializationLevel p_level) noexcept {
    if (p_level != godot::MODULE_INITIALIZATION_LEVEL_SCENE) {
        return;
    }
    bool out_of_memory = false;
    ORVANE_TRY {
        (godot::ClassDB::register_class<Classes>(), ...);
        return;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        out_of_memory = true;
    }
    ORVANE_CATCH(...) {}
    report_failure(godot::internal::gdextension_interface_print_error, __func__, out_of_memory);
    ORVANE_TRY {
        godot::ClassDB::deinitialize(GDEXTENSION_INITIALIZATION_SCENE);
    }
    ORVANE_CATCH(...) {
        // What is left is unregistered when the level goes down.
    }
}

// The terminator of such a plug-in: the binding library unregisters the classes when the level
// goes down.
inline void unregister_scene_classes(godot::ModuleInitializationLevel) noexcept {}

// The library entry's work: connects the binding library with p_initializer, p_terminator and
// the scene level as the minimum, and hands the engine level callbacks that throw nothing.
// p_entry names the entry in reports. A load that cannot finish is refused (false), reported.
inline GDExtensionBool init_library(const char *p_entry,
                                    GDExtensionInterfaceGetProcAddress p_get_proc_address,
                                    GDExtensionClassLibraryPtr p_library,
                                    GDExtensionInitialization *r_initialization,
                                    godot::GDExtensionBinding::Callback p_initializer,
                                    godot::GDExtensionBinding::Callback p_terminator) noexcept {
    const GDExtensionInterfacePrintError print_error =
        p_get_proc_address != nullptr
            ? reinterpret_cast<GDExtensionInterfacePrintError>(p_get_proc_address("print_error"))
            : nullptr;
    // godot-cpp reports through print_error_with_message while the InitObject is made (when its
    // list of callbacks cannot grow), before its init looks anything up; without the function that
    // report would be a call through a null pointer. A library already connected keeps its own.
    GDExtensionInterfacePrintError &connected_print_error =
        godot::internal::gdextension_interface_print_error;
    const bool was_connected = connected_print_error != nullptr;
    if (!was_connected) {
        connected_print_error = print_error;
    }
#if defined(ORVANE_GODOT_CPP_BINDING)
    GDExtensionInterfacePrintErrorWithMessage &connected_print_error_with_message =
        godot::internal::gdextension_interface_print_error_with_message;
    const bool was_connected_with_message = connected_print_error_with_message != nullptr;
    if (!was_connected_with_message && p_get_proc_address != nullptr) {
        connected_print_error_with_message =
            reinterpret_cast<GDExtensionInterfacePrintErrorWithMessage>(
                p_get_proc_address("print_error_with_message"));
    }
#endif
    // What was connected here only is forgotten when the load is refused.
    const auto disconnect = [&]() noexcept {
        if (!was_connected) {
            connected_print_error = nullptr;
        }
#if defined(ORVANE_GODOT_CPP_BINDING)
        if (!was_connected_with_message) {
            connected_print_error_with_message = nullptr;
        }
#endif
    };
    bool out_of_memory = false;
    ORVANE_TRY {
        godot::GDExtensionBinding::InitObject init_obj(p_get_proc_address, p_library,
                                                       r_initialization);
        init_obj.register_initializer(p_initializer);
        init_obj.register_terminator(p_terminator);
        init_obj.set_minimum_library_initialization_level(godot::MODULE_INITIALIZATION_LEVEL_SCENE);
        if (init_obj.init()) {
            detail::binding_initialize = r_initialization->initialize;
            detail::binding_deinitialize = r_initialization->deinitialize;
            r_initialization->initialize = detail::initialize_level;
            r_initialization->deinitialize = detail::deinitialize_level;
            return true;
        }
        disconnect();  // the binding library reported why
        return false;
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        out_of_memory = true;
    }
    ORVANE_CATCH(...) {}
    disconnect();
    report_failure(print_error, p_entry, out_of_memory);
    return false;
}

}  // namespace orvane_plugin
