// The tool's handle on the orvane_vm plug-in loaded in the engine stand-in, and on one
// OrvaneVirtualMachine living in it. Every Machine method is one dynamic call of the script method
// of the same name; nothing here knows what the machine does.
#pragma once

#include "out_of_memory.hpp"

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

class Plugin;

// One OrvaneVirtualMachine. Each method throws PluginError when its call does not go through or
// returns a value of another type, and OutOfMemory when the engine ran out of memory during the
// call or the machine's answer says memory ran out (a text "Not enough memory ...", an error line
// "Error: Not enough memory ...", or no registers where set_registers made some). Texts the machine
// returns are UTF-8. It must not outlive the Plugin that made it.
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
    Machine(Plugin &plugin, orvane::engine::Instance instance);

    orvane::engine::Value call(const char *method, const std::vector<orvane::engine::Value> &args,
                               GDExtensionVariantType result_type);

    // Throws OutOfMemory when `text`, returned by `method`, says memory ran out.
    static void check_text(const char *method, const std::string &text);

    Plugin &plugin_;
    orvane::engine::Instance instance_;
    // The register count of the last set_registers call that succeeded (0: none yet).
    int64_t register_count_ = 0;
};

// What the engine's output listener goes by: whether an error line blamed memory, and the
// engine whose flag it reads (set once the engine exists). Once memory ran out, it holds back
// the engine's follow-on error lines that blame something else.
struct PluginOutput {
    bool memory_reported = false;
    const orvane::engine::Engine *engine = nullptr;

    bool ran_out_of_memory() const noexcept {
        return memory_reported || (engine != nullptr && engine->ran_out_of_memory());
    }
};

// The plug-in loaded from a .gdextension file; it makes machines.
// Every method throws OutOfMemory once the engine has run out of memory, or once an error line of
// the engine or the plug-in said "out of memory" (a plug-in whose own allocation failed).
class Plugin {
public:
    // Loads the plug-in. Throws PluginError.
    explicit Plugin(const std::string &gdextension_path);

    // Throws PluginError.
    Machine create_machine();

    // Sets a project setting of the engine the plug-in runs in, as a project.godot would; the
    // plug-in reads it through the engine's ProjectSettings.
    void set_project_setting(const std::string &name, int64_t value);

    // Unloads the plug-in; its machines are gone then. Memory that runs out while the plug-in
    // unloads is reported here, so that a run is not taken for a success when it was not clean.
    void close();

private:
    friend class Machine;

    // Throws OutOfMemory (with `context`) when memory ran out so far.
    void check_memory(const std::string &context) const;

    // Read and set by the engine's output listener.
    PluginOutput output_;
    orvane::engine::Engine engine_;
};

}  // namespace orvane_cli
