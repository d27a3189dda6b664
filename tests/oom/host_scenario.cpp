// A host scenario for the failing-allocator sweep: loads both plug-ins of one build in the engine
// stand-in, creates machines and a terrain engine, calls every method of OrvaneVirtualMachine by
// dynamic call and by pointer call, runs them once more under a step limit that is not an integer
// (the plug-in's one warning), and prints every result.
//
// Usage: oom_host_scenario BUILD (a build name of orvane_test::plugin_builds(): "orvane",
// "godot-cpp-debug", "godot-cpp-release").
//
// Exit status 0 when everything went through. When memory ran out anywhere (the engine's sticky
// flag, an engine message that says "out of memory", a machine text "Not enough memory ..." or
// "Error: Not enough memory ...", no registers where set_registers made some, std::bad_alloc in
// this program), it prints exactly one last line
// "oom-host-scenario: out of memory" on standard error and exits with status 2; anything else that
// fails is exit status 1.

#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/plugins.hpp>

#include "out_of_memory.hpp"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::Value;
// What counts as running out of memory is orvane-vm's rule, so the sweep judges both alike.
using orvane_cli::blames_memory;
using orvane_cli::says_out_of_memory;

// Memory ran out.
struct OutOfMemory {};

// Anything else went wrong: a one-line reason.
struct Failure {
    std::string message;
};

void print_line(std::FILE *stream, const std::string &line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

// Set when an error line of the engine or a plug-in said so: a plug-in's own allocations fail
// without the engine's knowing, and the plug-in reports them that way.
bool memory_reported = false;
// The engine whose flag the output listener reads, while it exists.
const Engine *listened_engine = nullptr;

void check_message(const std::string &message) {
    if (blames_memory(message)) {
        throw OutOfMemory{};
    }
}

void check_engine(const Engine &engine) {
    if (engine.ran_out_of_memory() || memory_reported) {
        throw OutOfMemory{};
    }
}

std::string joined(const std::vector<int32_t> &values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(values[i]);
    }
    return text + "]";
}

// The two ways of calling a method of an extension class.
enum class Path { Dynamic, Pointer };

// One OrvaneVirtualMachine, reached by one call path.
class MachineCalls {
public:
    MachineCalls(Engine &engine, Instance machine, Path path, std::string name)
        : engine_(engine), machine_(std::move(machine)), path_(path), name_(std::move(name)) {}

    void parse_source_code(const std::string &source) {
        const Value result = call("parse_source_code", {Value::string(source)},
                                  GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY);
        const std::vector<std::string> lines = result.as_string_array();
        print("parse_source_code", std::to_string(lines.size()) + " error lines");
        for (const std::string &line : lines) {
            check_text(line);
            print("parse_source_code", line);
        }
    }

    void set_registers(int64_t size, const std::vector<int32_t> &values) {
        const std::string text = call("set_registers", {Value(size), Value::int32_array(values)},
                                      GDEXTENSION_VARIANT_TYPE_STRING)
                                     .as_string();
        check_text(text);
        if (text.empty()) {
            register_count_ = size;
        }
        print("set_registers", "'" + text + "'");
    }

    void get_registers() {
        const std::vector<int32_t> registers =
            call("get_registers", {}, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY).as_int32_array();
        // The machine has the registers it was given: none means the copy could not be made.
        if (registers.empty() && register_count_ > 0) {
            throw OutOfMemory{};
        }
        print("get_registers", joined(registers));
    }

    void get_int(const char *method) {
        print(method, std::to_string(call(method, {}, GDEXTENSION_VARIANT_TYPE_INT).as_int()));
    }

    void run(const char *method) {
        const std::string text = call(method, {}, GDEXTENSION_VARIANT_TYPE_STRING).as_string();
        check_text(text);
        print(method, "'" + text + "'");
    }

private:
    Value call(const char *method, const std::vector<Value> &args,
               GDExtensionVariantType result_type) {
        CallResult result = path_ == Path::Dynamic ? engine_.call(machine_, method, args)
                                                   : engine_.ptrcall(machine_, method, args);
        check_engine(engine_);
        if (!result.ok()) {
            check_message(result.message);
            throw Failure{name_ + " " + method + ": " + result.message};
        }
        if (result.value.type() != result_type) {
            throw Failure{name_ + " " + method + " returned " +
                          Value::type_name(result.value.type())};
        }
        return result.value;
    }

    static void check_text(const std::string &text) {
        if (says_out_of_memory(text)) {
            throw OutOfMemory{};
        }
    }

    void print(const char *method, const std::string &result) {
        print_line(stdout, name_ + " " + method + ": " + result);
    }

    Engine &engine_;
    Instance machine_;
    Path path_;
    std::string name_;
    int64_t register_count_ = 0;
};

Instance create(Engine &engine, const char *class_name) {
    std::string error;
    Instance instance = engine.create(class_name, &error);
    check_engine(engine);
    if (instance.is_null()) {
        check_message(error);
        throw Failure{std::string("cannot create an ") + class_name + ": " + error};
    }
    print_line(stdout, std::string("created ") + instance.get_class());
    return instance;
}

// Every method of one machine, with a program that has an invalid line first, then a two-line
// program that runs.
void exercise(MachineCalls &machine) {
    machine.parse_source_code("SET 3 /1\nFROB /1\n");
    machine.parse_source_code("SET 3 /1\nADD /1 /1 /2\n");
    machine.set_registers(3, {0, 5});
    machine.get_int("get_program_size");
    machine.get_int("get_program_counter");
    machine.get_registers();
    machine.run("run_step");
    machine.get_int("get_program_counter");
    machine.get_registers();
    machine.run("run_all");
    machine.get_int("get_program_counter");
    machine.get_registers();
}

void run_scenario(const orvane_test::PluginBuild &build) {
    orvane::engine::EngineOptions options;
    options.output_listener = [](orvane::engine::OutputKind kind, const std::string &line) {
        const bool error = kind == orvane::engine::OutputKind::Error;
        if (error && blames_memory(line)) {
            memory_reported = true;
        } else if (error && (memory_reported || (listened_engine != nullptr &&
                                                 listened_engine->ran_out_of_memory()))) {
            return;  // a follow-on of the failure already reported
        }
        if (kind != orvane::engine::OutputKind::EditorHelp) {
            print_line(kind == orvane::engine::OutputKind::Print ? stdout : stderr, line);
        }
    };
    Engine engine(options);
    // Forgotten before the engine goes (its flag kept), also when memory runs out on the way: the
    // engine unloads what is still loaded as it goes.
    struct Listened {
        explicit Listened(const Engine &p_engine) { listened_engine = &p_engine; }
        ~Listened() {
            memory_reported = memory_reported || listened_engine->ran_out_of_memory();
            listened_engine = nullptr;
        }
    } listened(engine);
    for (const std::string &plugin : {build.vm, build.terrain}) {
        const orvane::engine::LoadResult loaded = engine.load(plugin);
        check_engine(engine);
        if (!loaded) {
            check_message(loaded.error);
            throw Failure{loaded.error};
        }
    }
    print_line(stdout, "loaded " + std::to_string(engine.extensions().size()) + " plug-ins");
    {
        const Instance terrain = create(engine, "OrvaneTerrainEngine");
        MachineCalls dynamic(engine, create(engine, "OrvaneVirtualMachine"), Path::Dynamic,
                             "dynamic");
        MachineCalls pointer(engine, create(engine, "OrvaneVirtualMachine"), Path::Pointer,
                             "pointer");
        exercise(dynamic);
        exercise(pointer);
        // Warned about once, by the first of the two calls.
        engine.set_project_setting("orvane_vm/run_all/step_limit", Value(2.5));
        check_engine(engine);
        dynamic.run("run_all");
        pointer.run("run_all");
        print_line(stdout,
                   std::string("terrain engine alive: ") + (terrain.is_alive() ? "yes" : "no"));
    }
    const std::vector<orvane::engine::Extension *> loaded = engine.extensions();
    for (auto extension = loaded.rbegin(); extension != loaded.rend(); ++extension) {
        engine.unload(*extension);
    }
    check_engine(engine);
    print_line(stdout, "unloaded");
}

}  // namespace

int main(int argc, char **argv) {
    const char *const wanted = argc == 2 ? argv[1] : "";
    try {
        for (const orvane_test::PluginBuild &build : orvane_test::plugin_builds()) {
            if (build.name == wanted) {
                run_scenario(build);
                return 0;
            }
        }
        std::fprintf(stderr, "oom-host-scenario: no plug-in build named '%s'\n", wanted);
        return 1;
    } catch (const OutOfMemory &) {
    } catch (const std::bad_alloc &) {
    } catch (const Failure &failure) {
        std::fprintf(stderr, "oom-host-scenario: %s\n", failure.message.c_str());
        return 1;
    }
    std::fputs("oom-host-scenario: out of memory\n", stderr);
    return 2;
}
