// The machine handle on top of the engine stand-in: the plug-in is loaded through its .gdextension
// file and every machine operation is a dynamic call with Variant arguments.

#include "machine.hpp"

#include <orvane_engine/engine.hpp>

#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/variant.hpp>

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

class EngineMachine : public Machine {
public:
    EngineMachine(orvane::engine::Engine &engine, orvane::engine::Instance instance)
        : engine_(engine), instance_(std::move(instance)) {}

    std::vector<godot::String> parse_source_code(const godot::String &source_code) override {
        const godot::PackedStringArray lines =
            expect(call("parse_source_code", {godot::Variant(source_code)}), "parse_source_code",
                   godot::Variant::PACKED_STRING_ARRAY);
        std::vector<godot::String> result;
        for (const godot::String &line : lines) {
            result.push_back(line);
        }
        return result;
    }

    godot::String set_registers(int64_t size, const std::vector<int32_t> &values) override {
        godot::PackedInt32Array preloaded;
        for (const int32_t value : values) {
            preloaded.append(value);
        }
        return expect(call("set_registers", {godot::Variant(size), godot::Variant(preloaded)}),
                      "set_registers", godot::Variant::STRING);
    }

    std::vector<int32_t> get_registers() override {
        const godot::PackedInt32Array registers =
            expect(call("get_registers", {}), "get_registers", godot::Variant::PACKED_INT32_ARRAY);
        std::vector<int32_t> result;
        for (const int32_t value : registers) {
            result.push_back(value);
        }
        return result;
    }

    int64_t get_program_counter() override {
        return expect(call("get_program_counter", {}), "get_program_counter", godot::Variant::INT);
    }

    int64_t get_program_size() override {
        return expect(call("get_program_size", {}), "get_program_size", godot::Variant::INT);
    }

    godot::String run_step() override {
        return expect(call("run_step", {}), "run_step", godot::Variant::STRING);
    }

    godot::String run_all() override {
        return expect(call("run_all", {}), "run_all", godot::Variant::STRING);
    }

private:
    godot::Variant call(const char *method, const std::vector<godot::Variant> &args) {
        orvane::engine::CallResult result = engine_.call(instance_, method, args);
        if (!result.ok()) {
            throw PluginError(result.message);
        }
        return result.value;
    }

    static godot::Variant expect(godot::Variant value, const char *method,
                                 godot::Variant::Type type) {
        if (value.get_type() != type) {
            throw PluginError(std::string(kMachineClass) + "." + method + " returned " +
                              type_name(value.get_type()) + " where " + type_name(type) +
                              " was expected");
        }
        return value;
    }

    orvane::engine::Engine &engine_;
    orvane::engine::Instance instance_;
};

// The folder that res:// paths of the .gdextension file are relative to. Inside a Godot project the
// engine stand-in finds it by its project.godot. An installed tree has no project.godot (it is
// meant to be copied into a project): there the plug-in sits in <root>/addons/<name>/, and <root>
// plays the project folder.
std::string project_folder_for(const std::string &gdextension_path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(gdextension_path), error).parent_path();
    if (error) {
        return "";
    }
    for (fs::path up = folder; !up.empty(); up = up.parent_path()) {
        if (fs::exists(up / "project.godot", error)) {
            return "";  // the engine stand-in's own search finds it
        }
        if (up == up.parent_path()) {
            break;
        }
    }
    if (folder.parent_path().filename() == "addons") {
        return folder.parent_path().parent_path().string();
    }
    return "";
}

class EnginePlugin : public Plugin {
public:
    explicit EnginePlugin(const std::string &gdextension_path)
        : engine_(options(project_folder_for(gdextension_path))) {
        const orvane::engine::LoadResult loaded = engine_.load(gdextension_path);
        if (!loaded) {
            throw PluginError("cannot load the plug-in '" + gdextension_path +
                              "': " + loaded.error);
        }
        if (!engine_.class_exists(kMachineClass)) {
            throw PluginError("the plug-in '" + gdextension_path + "' registers no class " +
                              kMachineClass);
        }
    }

    std::unique_ptr<Machine> create_machine() override {
        std::string error;
        orvane::engine::Instance instance = engine_.create(kMachineClass, &error);
        if (instance.is_null()) {
            throw PluginError("cannot create an " + std::string(kMachineClass) + ": " + error);
        }
        return std::make_unique<EngineMachine>(engine_, std::move(instance));
    }

private:
    static orvane::engine::EngineOptions options(const std::string &project_folder) {
        orvane::engine::EngineOptions options;
        options.project_folder = project_folder;
        // What the plug-in prints goes where the engine would show it.
        options.output_listener = [](orvane::engine::OutputKind kind, const std::string &line) {
            std::FILE *stream = kind == orvane::engine::OutputKind::Print ? stdout : stderr;
            if (kind != orvane::engine::OutputKind::EditorHelp) {
                std::fprintf(stream, "%s\n", line.c_str());
            }
        };
        return options;
    }

    orvane::engine::Engine engine_;
};

}  // namespace

std::unique_ptr<Plugin> load_plugin(const std::string &gdextension_path) {
    return std::make_unique<EnginePlugin>(gdextension_path);
}

}  // namespace orvane_cli
