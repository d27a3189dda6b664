// The machine handle on top of the engine stand-in: the plug-in is loaded through its .gdextension
// file and every machine operation is a dynamic call with Variant arguments.

#include "machine.hpp"

#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace orvane_cli {

namespace {

constexpr const char *kMachineClass = "OrvaneVirtualMachine";

std::string type_name(godot::Variant::Type type) {
    const godot::CharString name = godot::Variant::get_type_name(type).utf8();
    return std::string(name.get_data(), static_cast<size_t>(name.length()));
}

// The folder that res:// paths of the .gdextension file are relative to. A plug-in installed or
// copied as <root>/addons/<name>/<file>.gdextension has res:// at <root>, whatever lies above it;
// for any other place the engine stand-in's own rule decides (empty result).
std::string project_folder_for(const std::string &gdextension_path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(gdextension_path), error).parent_path();
    if (error || folder.parent_path().filename() != "addons") {
        return "";
    }
    return folder.parent_path().parent_path().string();
}

orvane::engine::EngineOptions engine_options(const std::string &gdextension_path) {
    orvane::engine::EngineOptions options;
    options.project_folder = project_folder_for(gdextension_path);
    // What the plug-in prints goes where the engine would show it.
    options.output_listener = [](orvane::engine::OutputKind kind, const std::string &line) {
        std::FILE *stream = kind == orvane::engine::OutputKind::Print ? stdout : stderr;
        if (kind != orvane::engine::OutputKind::EditorHelp) {
            std::fprintf(stream, "%s\n", line.c_str());
        }
    };
    return options;
}

}  // namespace

Machine::Machine(orvane::engine::Engine &engine, orvane::engine::Instance instance)
    : engine_(engine), instance_(std::move(instance)) {}

godot::Variant Machine::call(const char *method, const std::vector<godot::Variant> &args,
                             godot::Variant::Type result_type) {
    orvane::engine::CallResult result = engine_.call(instance_, method, args);
    if (!result.ok()) {
        throw PluginError(result.message);
    }
    if (result.value.get_type() != result_type) {
        throw PluginError(std::string(kMachineClass) + "." + method + " returned " +
                          type_name(result.value.get_type()) + " where " + type_name(result_type) +
                          " was expected");
    }
    return result.value;
}

std::vector<godot::String> Machine::parse_source_code(const godot::String &source_code) {
    const godot::PackedStringArray lines = call("parse_source_code", {godot::Variant(source_code)},
                                                godot::Variant::PACKED_STRING_ARRAY);
    std::vector<godot::String> result;
    for (const godot::String &line : lines) {
        result.push_back(line);
    }
    return result;
}

godot::String Machine::set_registers(int64_t size, const std::vector<int32_t> &values) {
    godot::PackedInt32Array preloaded;
    for (const int32_t value : values) {
        preloaded.append(value);
    }
    return call("set_registers", {godot::Variant(size), godot::Variant(preloaded)},
                godot::Variant::STRING);
}

std::vector<int32_t> Machine::get_registers() {
    const godot::PackedInt32Array registers =
        call("get_registers", {}, godot::Variant::PACKED_INT32_ARRAY);
    std::vector<int32_t> result;
    for (const int32_t value : registers) {
        result.push_back(value);
    }
    return result;
}

int64_t Machine::get_program_counter() {
    return call("get_program_counter", {}, godot::Variant::INT);
}

int64_t Machine::get_program_size() {
    return call("get_program_size", {}, godot::Variant::INT);
}

godot::String Machine::run_step() {
    return call("run_step", {}, godot::Variant::STRING);
}

godot::String Machine::run_all() {
    return call("run_all", {}, godot::Variant::STRING);
}

Plugin::Plugin(const std::string &gdextension_path) : engine_(engine_options(gdextension_path)) {
    const orvane::engine::LoadResult loaded = engine_.load(gdextension_path);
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
    if (instance.is_null()) {
        throw PluginError("cannot create an " + std::string(kMachineClass) + ": " + error);
    }
    return Machine(engine_, std::move(instance));
}

}  // namespace orvane_cli
