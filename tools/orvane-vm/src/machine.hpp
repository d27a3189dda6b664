// The tool's handle on one OrvaneVirtualMachine living in the loaded plug-in. Every method is one
// dynamic call of the script method of the same name; nothing here knows what the machine does.
#pragma once

#include <godot_cpp/variant/string.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane_cli {

// The plug-in could not be loaded, or a call into it did not go through.
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Machine {
public:
    virtual ~Machine() = default;

    virtual std::vector<godot::String> parse_source_code(const godot::String &source_code) = 0;
    virtual godot::String set_registers(int64_t size, const std::vector<int32_t> &values) = 0;
    virtual std::vector<int32_t> get_registers() = 0;
    virtual int64_t get_program_counter() = 0;
    virtual int64_t get_program_size() = 0;
    virtual godot::String run_step() = 0;
    virtual godot::String run_all() = 0;
};

// The plug-in loaded from a .gdextension file; it makes machines. Throws PluginError.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::unique_ptr<Machine> create_machine() = 0;
};

std::unique_ptr<Plugin> load_plugin(const std::string &gdextension_path);

}  // namespace orvane_cli
