// Interface functions without an object: the engine version, memory, error and warning output,
// editor help, the library path, singletons, native structures.
#include "../host.hpp"
#include "object_functions.hpp"
#include "value_access.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace orvane {
namespace engine {
namespace objects {
namespace {

void get_godot_version(GDExtensionGodotVersion *r_godot_version) {
    guarded("get_godot_version", [&] {
        if (r_godot_version == nullptr) {
            report_error("get_godot_version: r_godot_version is null.");
            return;
        }
        static const char *const kFallback = "Godot Engine v4.4.1.stable.orvane_engine";
        Engine::Impl *engine = engine_in_charge();
        const Version version = engine != nullptr ? engine->options.version : Version();
        r_godot_version->major = version.major;
        r_godot_version->minor = version.minor;
        r_godot_version->patch = version.patch;
        r_godot_version->string = engine != nullptr ? engine->version_string.c_str() : kFallback;
    });
}

// Every block handed out carries a header in front of the caller's bytes, as the engine's debug
// builds do: the block size at offset 0 and a second word the caller may use (godot-cpp's debug
// builds keep their array element counts there, right before the data). The header is as large
// as the strictest alignment, so the caller's bytes stay aligned for anything.
constexpr size_t kSizeOffset = 0;
constexpr size_t kHeader = alignof(std::max_align_t) > 2 * sizeof(uint64_t)
                               ? alignof(std::max_align_t)
                               : 2 * sizeof(uint64_t);
static_assert(kHeader % alignof(std::max_align_t) == 0, "the header keeps the data aligned");

// The emergency reserve: one region per process, set aside by the first Engine (again by a later
// one if that failed), handed out front to back when malloc refuses and never reused, so that it
// needs no bookkeeping beyond one offset. It lives until the process ends, since blocks from it
// may be freed after every Engine is gone (an extension's statics).
constexpr size_t kReserveBytes = Engine::emergency_reserve_bytes;
std::atomic<uint8_t *> g_reserve{nullptr};
std::atomic<size_t> g_reserve_used{0};
std::mutex g_reserve_mutex;

// A block of p_total bytes (header included) from the reserve, or nullptr when it is used up.
uint8_t *take_from_reserve(size_t p_total) noexcept {
    uint8_t *base = g_reserve.load(std::memory_order_acquire);
    if (base == nullptr || p_total > kReserveBytes) {
        return nullptr;
    }
    const size_t need = (p_total + kHeader - 1) / kHeader * kHeader;
    size_t used = g_reserve_used.load(std::memory_order_relaxed);
    do {
        if (need > kReserveBytes - used) {
            return nullptr;
        }
    } while (!g_reserve_used.compare_exchange_weak(used, used + need, std::memory_order_relaxed));
    return base + used;
}

bool in_reserve(const uint8_t *p_block) noexcept {
    const uint8_t *base = g_reserve.load(std::memory_order_acquire);
    if (base == nullptr) {
        return false;
    }
    const auto address = reinterpret_cast<uintptr_t>(p_block);
    const auto start = reinterpret_cast<uintptr_t>(base);
    return address >= start && address - start < kReserveBytes;
}

// malloc, or the reserve when malloc refuses (which marks the engine in charge); nullptr when
// both refuse (marked as well).
uint8_t *allocate_block(size_t p_total) noexcept {
    if (auto *block = static_cast<uint8_t *>(std::malloc(p_total))) {
        return block;
    }
    note_out_of_memory();
    return take_from_reserve(p_total);
}

uint64_t block_size(const uint8_t *p_block) noexcept {
    uint64_t size = 0;
    std::memcpy(&size, p_block + kSizeOffset, sizeof(size));
    return size;
}

void set_block_size(uint8_t *p_block, size_t p_bytes) noexcept {
    const uint64_t size = p_bytes;
    std::memcpy(p_block + kSizeOffset, &size, sizeof(size));
}

void *mem_alloc(size_t p_bytes) {
    if (p_bytes > SIZE_MAX - kHeader) {
        note_out_of_memory();
        return nullptr;
    }
    uint8_t *block = allocate_block(p_bytes + kHeader);
    if (block == nullptr) {
        return nullptr;
    }
    set_block_size(block, p_bytes);
    std::memset(block + sizeof(uint64_t), 0, kHeader - sizeof(uint64_t));
    return block + kHeader;
}

void mem_free(void *p_ptr) {
    if (p_ptr == nullptr) {
        return;
    }
    uint8_t *block = static_cast<uint8_t *>(p_ptr) - kHeader;
    if (!in_reserve(block)) {
        std::free(block);
    }
}

// Moves the block's header word and bytes into a fresh block; the old one is freed. nullptr
// (the old block as it was) when no memory is left at all.
void *move_block(uint8_t *p_block, size_t p_bytes) noexcept {
    uint8_t *fresh = allocate_block(p_bytes + kHeader);
    if (fresh == nullptr) {
        return nullptr;
    }
    const uint64_t old_size = block_size(p_block);
    const size_t kept = old_size < p_bytes ? static_cast<size_t>(old_size) : p_bytes;
    std::memcpy(fresh + sizeof(uint64_t), p_block + sizeof(uint64_t),
                kHeader - sizeof(uint64_t) + kept);
    set_block_size(fresh, p_bytes);
    if (!in_reserve(p_block)) {
        std::free(p_block);
    }
    return fresh + kHeader;
}

void *mem_realloc(void *p_ptr, size_t p_bytes) {
    if (p_ptr == nullptr) {
        return mem_alloc(p_bytes);
    }
    if (p_bytes > SIZE_MAX - kHeader) {
        note_out_of_memory();
        return nullptr;
    }
    uint8_t *old = static_cast<uint8_t *>(p_ptr) - kHeader;
    if (in_reserve(old)) {
        return move_block(old, p_bytes);
    }
    auto *block = static_cast<uint8_t *>(std::realloc(old, p_bytes + kHeader));
    if (block == nullptr) {
        return move_block(old, p_bytes);  // marks the engine; the old block stays when it fails
    }
    set_block_size(block, p_bytes);
    return block + kHeader;
}

std::string text(const char *p_text) {
    return p_text != nullptr ? std::string(p_text) : std::string();
}

// The engine shows the message when there is one, the description otherwise.
std::string described(const char *p_description, const char *p_message) {
    const std::string message = text(p_message);
    return message.empty() ? text(p_description) : message;
}

void print_error(const char *p_description, const char *, const char *, int32_t, GDExtensionBool) {
    guarded("print_error", [&] { report_error(text(p_description)); });
}

void print_error_with_message(const char *p_description, const char *p_message, const char *,
                              const char *, int32_t, GDExtensionBool) {
    guarded("print_error_with_message", [&] { report_error(described(p_description, p_message)); });
}

void print_warning(const char *p_description, const char *, const char *, int32_t,
                   GDExtensionBool) {
    guarded("print_warning", [&] { report_warning(text(p_description)); });
}

void print_warning_with_message(const char *p_description, const char *p_message, const char *,
                                const char *, int32_t, GDExtensionBool) {
    guarded("print_warning_with_message",
            [&] { report_warning(described(p_description, p_message)); });
}

void print_script_error(const char *p_description, const char *, const char *, int32_t,
                        GDExtensionBool) {
    guarded("print_script_error", [&] { report_error(text(p_description)); });
}

void print_script_error_with_message(const char *p_description, const char *p_message, const char *,
                                     const char *, int32_t, GDExtensionBool) {
    guarded("print_script_error_with_message",
            [&] { report_error(described(p_description, p_message)); });
}

void load_editor_help(const char *p_function, const char *p_data, GDExtensionInt p_size) {
    if (p_size < 0 || (p_data == nullptr && p_size > 0)) {
        report_error(std::string(p_function) + ": invalid buffer.");
        return;
    }
    const std::string document =
        p_size == 0 ? std::string() : std::string(p_data, static_cast<size_t>(p_size));
    if (Engine::Impl *engine = engine_in_charge()) {
        engine->record(OutputKind::EditorHelp, document);
    }
}

void editor_help_load_xml_from_utf8_chars(const char *p_data) {
    guarded("editor_help_load_xml_from_utf8_chars", [&] {
        load_editor_help("editor_help_load_xml_from_utf8_chars", p_data,
                         p_data == nullptr ? 0 : static_cast<GDExtensionInt>(std::strlen(p_data)));
    });
}

void editor_help_load_xml_from_utf8_chars_and_len(const char *p_data, GDExtensionInt p_size) {
    guarded("editor_help_load_xml_from_utf8_chars_and_len", [&] {
        load_editor_help("editor_help_load_xml_from_utf8_chars_and_len", p_data, p_size);
    });
}

void get_library_path(GDExtensionClassLibraryPtr p_library,
                      GDExtensionUninitializedStringPtr r_path) {
    guarded("get_library_path", [&] {
        if (r_path == nullptr) {
            report_error("get_library_path: r_path is null.");
            return;
        }
        Extension::Impl *library = find_extension(p_library);
        if (library == nullptr) {
            report_error("get_library_path: unknown library token.");
        }
        new_string(r_path, library != nullptr ? library->library_path : std::string());
    });
}

GDExtensionObjectPtr global_get_singleton(GDExtensionConstStringNamePtr p_name) {
    return guarded("global_get_singleton", [&]() -> GDExtensionObjectPtr {
        const std::string name = name_text(p_name);
        Engine::Impl *engine = engine_in_charge();
        if (engine != nullptr && name == "ProjectSettings" && engine->project_settings != nullptr) {
            return engine->project_settings;
        }
        report_error("global_get_singleton: " +
                     unsupported_message(("the singleton '" + name + "'").c_str()) + ".");
        return nullptr;
    });
}

uint64_t get_native_struct_size(GDExtensionConstStringNamePtr p_name) {
    return guarded("get_native_struct_size", [&]() -> uint64_t {
        report_error(
            "get_native_struct_size: " +
            unsupported_message(("the native structure '" + name_text(p_name) + "'").c_str()) +
            ".");
        return 0;
    });
}

}  // namespace

void set_aside_memory_reserve() noexcept {
    if (g_reserve.load(std::memory_order_acquire) != nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_reserve_mutex);
    if (g_reserve.load(std::memory_order_relaxed) == nullptr) {
        g_reserve.store(static_cast<uint8_t *>(std::malloc(kReserveBytes)),
                        std::memory_order_release);
    }
}

size_t memory_reserve_left() noexcept {
    if (g_reserve.load(std::memory_order_acquire) == nullptr) {
        return 0;
    }
    return kReserveBytes - g_reserve_used.load(std::memory_order_relaxed);
}

GDExtensionInterfaceFunctionPtr lookup_general_functions(const char *p_name) {
    static const NamedFunction kFunctions[] = {
        {"get_godot_version",
         as_interface<GDExtensionInterfaceGetGodotVersion>(&get_godot_version)},
        {"mem_alloc", as_interface<GDExtensionInterfaceMemAlloc>(&mem_alloc)},
        {"mem_realloc", as_interface<GDExtensionInterfaceMemRealloc>(&mem_realloc)},
        {"mem_free", as_interface<GDExtensionInterfaceMemFree>(&mem_free)},
        {"print_error", as_interface<GDExtensionInterfacePrintError>(&print_error)},
        {"print_error_with_message",
         as_interface<GDExtensionInterfacePrintErrorWithMessage>(&print_error_with_message)},
        {"print_warning", as_interface<GDExtensionInterfacePrintWarning>(&print_warning)},
        {"print_warning_with_message",
         as_interface<GDExtensionInterfacePrintWarningWithMessage>(&print_warning_with_message)},
        {"print_script_error",
         as_interface<GDExtensionInterfacePrintScriptError>(&print_script_error)},
        {"print_script_error_with_message",
         as_interface<GDExtensionInterfacePrintScriptErrorWithMessage>(
             &print_script_error_with_message)},
        {"editor_help_load_xml_from_utf8_chars",
         as_interface<GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8Chars>(
             &editor_help_load_xml_from_utf8_chars)},
        {"editor_help_load_xml_from_utf8_chars_and_len",
         as_interface<GDExtensionsInterfaceEditorHelpLoadXmlFromUtf8CharsAndLen>(
             &editor_help_load_xml_from_utf8_chars_and_len)},
        {"get_library_path", as_interface<GDExtensionInterfaceGetLibraryPath>(&get_library_path)},
        {"global_get_singleton",
         as_interface<GDExtensionInterfaceGlobalGetSingleton>(&global_get_singleton)},
        {"get_native_struct_size",
         as_interface<GDExtensionInterfaceGetNativeStructSize>(&get_native_struct_size)},
    };
    return find_named(kFunctions, p_name);
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
