// The machine handle on top of the engine stand-in: the plug-in is loaded through its .gdextension
// file and every machine operation is a dynamic call with engine values as arguments.

#include "machine.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace orvane_cli {

namespace {

constexpr const char *kMachineClass = "OrvaneVirtualMachine";

// The folder that res:// paths of the .gdextension file are relative to. A plug-in installed or
// copied as <root>/addons/<name>/<file>.gdextension has res:// at <root>, whatever lies above it;
// for any other place the engine stand-in's own rule decides (empty result).
std::string project_folder_for(const std::string &gdextension_path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(gdextension_path), error).parent_path();
    throw_if_out_of_memory(error);
    if (error || folder.parent_path().filename() != "addons") {
        return "";
    }
    return folder.parent_path().parent_path().string();
}

orvane::engine::EngineOptions engine_options(const std::string &gdextension_path,
                                             PluginOutput *output) {
    orvane::engine::EngineOptions options;
    options.project_folder = project_folder_for(gdextension_path);
    // What the plug-in prints goes where the engine would show it.
    options.output_listener = [output](orvane::engine::OutputKind kind, const std::string &line) {
        const bool error = kind == orvane::engine::OutputKind::Error;
        if (error && blames_memory(line)) {
            // The plug-in's own allocations fail without the engine's knowing; it reports them so
            // ("ERROR: register_scene_classes: out of memory.").
            output->memory_reported = true;
        } else if (error && output->ran_out_of_memory()) {
            // A consequence of the failure already reported (a class left registered, a binding
            // left behind); the tool's own out-of-memory line ends the output.
            return;
        }
        if (kind != orvane::engine::OutputKind::EditorHelp) {
            std::fprintf(kind == orvane::engine::OutputKind::Print ? stdout : stderr, "%s\n",
                         line.c_str());
        }
    };
    return options;
}

}  // namespace

Machine::Machine(Plugin &plugin, orvane::engine::Instance instance)
    : plugin_(plugin), instance_(std::move(instance)) {}

orvane::engine::Value Machine::call(const char *method,
                                    const std::vector<orvane::engine::Value> &args,
                                    GDExtensionVariantType result_type) {
    orvane::engine::CallResult result = plugin_.engine_.call(instance_, method, args);
    plugin_.check_memory(std::string(" in ") + kMachineClass + "." + method);
    if (!result.ok()) {
        if (blames_memory(result.message)) {
            throw OutOfMemory{std::string(" in ") + kMachineClass + "." + method};
        }
        throw PluginError(result.message);
    }
    if (result.value.type() != result_type) {
        throw PluginError(std::string(kMachineClass) + "." + method + " returned " +
                          orvane::engine::Value::type_name(result.value.type()) + " where " +
                          orvane::engine::Value::type_name(result_type) + " was expected");
    }
    return result.value;
}

void Machine::check_text(const char *method, const std::string &text) {
    if (says_out_of_memory(text)) {
        throw OutOfMemory{std::string(" (") + kMachineClass + "." + method + ": " + text + ")"};
    }
}

std::vector<std::string> Machine::parse_source_code(const std::u32string &source_code) {
    std::vector<std::string> error_lines =
        call("parse_source_code", {orvane::engine::Value::string32(source_code)},
             GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY)
            .as_string_array();
    for (const std::string &line : error_lines) {
        check_text("parse_source_code", line);
    }
    return error_lines;
}

std::string Machine::set_registers(int64_t size, const std::vector<int32_t> &values) {
    std::string failure = call("set_registers", {size, orvane::engine::Value::int32_array(values)},
                               GDEXTENSION_VARIANT_TYPE_STRING)
                              .as_string();
    check_text("set_registers", failure);
    if (failure.empty()) {
        register_count_ = size;
    }
    return failure;
}

std::vector<int32_t> Machine::get_registers() {
    std::vector<int32_t> registers =
        call("get_registers", {}, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY).as_int32_array();
    // The machine always has the registers it was given; none at all means that the copy it
    // returns could not be made.
    if (registers.empty() && register_count_ > 0) {
        throw OutOfMemory{std::string(" (") + kMachineClass +
                          ".get_registers returned no registers: the copy could not be made)"};
    }
    return registers;
}

int64_t Machine::get_program_counter() {
    return call("get_program_counter", {}, GDEXTENSION_VARIANT_TYPE_INT).as_int();
}

int64_t Machine::get_program_size() {
    return call("get_program_size", {}, GDEXTENSION_VARIANT_TYPE_INT).as_int();
}

std::string Machine::run_step() {
    std::string failure = call("run_step", {}, GDEXTENSION_VARIANT_TYPE_STRING).as_string();
    check_text("run_step", failure);
    return failure;
}

std::string Machine::run_all() {
    std::string failure = call("run_all", {}, GDEXTENSION_VARIANT_TYPE_STRING).as_string();
    check_text("run_all", failure);
    return failure;
}

void Plugin::check_memory(const std::string &context) const {
    // The engine's sticky flag: set once any allocation of the engine failed, or a call into the
    // plug-in ended by std::bad_alloc, while this engine was in charge.
    if (output_.ran_out_of_memory()) {
        throw OutOfMemory{context};
    }
}

Plugin::Plugin(const std::string &gdextension_path)
    : engine_(engine_options(gdextension_path, &output_)) {
    output_.engine = &engine_;
    const orvane::engine::LoadResult loaded = engine_.load(gdextension_path);
    // A load that failed for want of memory may say something else (a library "not found").
    check_memory(" while loading the plug-in");
    if (!loaded && blames_memory(loaded.error)) {
        throw OutOfMemory{" while loading the plug-in"};
    }
    if (!loaded) {
        // The engine's message names the file in most cases; name it only where it does not.
        const bool names_file =
            loaded.error.find("'" + gdextension_path + "'") != std::string::npos;
        throw PluginError(names_file ? loaded.error
                                     : "cannot load the plug-in '" + gdextension_path +
                                           "': " + loaded.error);
    }
    if (!engine_.class_exists(kMachineClass)) {
        throw PluginError("the plug-in '" + gdextension_path + "' registers no class " +
                          kMachineClass);
    }
}

Machine Plugin::create_machine() {
    std::string error;
    orvane::engine::Instance instance = engine_.create(kMachineClass, &error);
    check_memory(" while creating an OrvaneVirtualMachine");
    if (instance.is_null() && blames_memory(error)) {
        throw OutOfMemory{" while creating an OrvaneVirtualMachine"};
    }
    if (instance.is_null()) {
        throw PluginError("cannot create an " + std::string(kMachineClass) + ": " + error);
    }
    return Machine(*this, std::move(instance));
}

void Plugin::set_project_setting(const std::string &name, int64_t value) {
    engine_.set_project_setting(name, orvane::engine::Value(value));
    check_memory(" while setting a project setting");
}

void Plugin::close() {
    const std::vector<orvane::engine::Extension *> loaded = engine_.extensions();
    for (auto extension = loaded.rbegin(); extension != loaded.rend(); ++extension) {
        engine_.unload(*extension);
    }
    check_memory(" while unloading the plug-in");
}

}  // namespace orvane_cli
