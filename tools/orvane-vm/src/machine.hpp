// The tool's handle on the orvane_vm plug-in loaded in the engine stand-in, and on one
// OrvaneVirtualMachine living in it. Every Machine method is one dynamic call of the script method
// of the same name; nothing here knows what the machine does.
#pragma once

#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane_cli {

// The plug-in could not be loaded, or a call into it did not go through.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One OrvaneVirtualMachine. Each method throws PluginError when its call does not go through or
// returns a value of another type. Texts the machine returns are UTF-8. It must not outlive the
// Plugin that made it.
class Machine {
public:
    std::vector<std::string> parse_source_code(const std::u32string &source_code);
    std::string set_registers(int64_t size, const std::vector<int32_t> &values);
    std::vector<int32_t> get_registers();
    int64_t get_program_counter();
    int64_t get_program_size();
    std::string run_step();
    std::string run_all();

private:
    friend class Plugin;
    Machine(orvane::engine::Engine &engine, orvane::engine::Instance instance);

    orvane::engine::Value call(const char *method, const std::vector<orvane::engine::Value> &args,
                               GDExtensionVariantType result_type);

    orvane::engine::Engine &engine_;
    orvane::engine::Instance instance_;
};

// The plug-in loaded from a .gdextension file; it makes machines.
class Plugin {
public:
    // Loads the plug-in. Throws PluginError.
    explicit Plugin(const std::string &gdextension_path);

    // Throws PluginError.
    Machine create_machine();

    // Sets a project setting of the engine the plug-in runs in, as a project.godot would; the
    // plug-in reads it through the engine's ProjectSettings.
    void set_project_setting(const std::string &name, int64_t value);

private:
    orvane::engine::Engine engine_;
};

}  // namespace orvane_cli
