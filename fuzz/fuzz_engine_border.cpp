// Fuzz target: the engine border. The engine stand-in loads the orvane_vm plug-in of every build
// (this build's, and the godot-cpp builds when there are any), each in an engine of its own; every
// input is a series of calls of the seven methods (and of members that are not bound) on a new
// machine of each build, dynamic or pointer calls, with argument lists built from the input: right
// and wrong counts, every kind of value, integers at the ends of 64 and 32 bits, large arrays.
//
// After each call: a refused call returned nothing and changed nothing; an accepted call returned a
// value of the method's type, and what it did to the machine is what the method promises. The
// machine never prints and the plug-in reports no error to the engine. Where godot-cpp's builds
// check less than the bundled layer, the target expects what they do: godot-cpp's debug build runs
// a method whose argument has the wrong type (and reports it), its release build runs a method
// with surplus arguments or wrongly typed ones without a word. Up to the first call that is not
// exactly right, every build must answer every call as this build's plug-in does.
//
// run_all has no step limit, so every call goes to a second machine as well, the shadow: before a
// run_all that would run, the shadow tries the same run with run_step and a budget. Only when it
// ends within the budget does the machine get its run_all (and both must end alike); otherwise both
// take the same number of steps and go on.
//
// Sizes for set_registers are mapped onto at most MAX_REGISTERS registers, keeping the bits above
// the low 32, so that the fuzzer's memory limits stay out of the way; a register file too large to
// obtain is covered by a test of its own under an address-space limit.
#include "fuzz_support.hpp"

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/plugins.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace orvane_fuzz;
using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::Value;
using orvane_test::Binding;
using Type = GDExtensionVariantType;

namespace {

constexpr int MAX_CALLS = 48;
constexpr int32_t MAX_REGISTERS = 4096;
constexpr int STEP_BUDGET = 2000;

constexpr Type NIL = GDEXTENSION_VARIANT_TYPE_NIL;
constexpr Type BOOL = GDEXTENSION_VARIANT_TYPE_BOOL;
constexpr Type INT = GDEXTENSION_VARIANT_TYPE_INT;
constexpr Type FLOAT = GDEXTENSION_VARIANT_TYPE_FLOAT;
constexpr Type STRING = GDEXTENSION_VARIANT_TYPE_STRING;
constexpr Type OBJECT = GDEXTENSION_VARIANT_TYPE_OBJECT;
constexpr Type ARRAY = GDEXTENSION_VARIANT_TYPE_ARRAY;
constexpr Type PACKED_INT32_ARRAY = GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY;
constexpr Type PACKED_STRING_ARRAY = GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY;

struct Method {
    const char *name;
    std::vector<Type> arguments;
    Type result;
};

// The seven bound methods, then members that exist in C++ but must not be callable from a script.
const std::array<Method, 9> METHODS = {{
    {"parse_source_code", {STRING}, PACKED_STRING_ARRAY},
    {"set_registers", {INT, PACKED_INT32_ARRAY}, STRING},
    {"get_registers", {}, PACKED_INT32_ARRAY},
    {"get_program_counter", {}, INT},
    {"get_program_size", {}, INT},
    {"run_step", {}, STRING},
    {"run_all", {}, STRING},
    {"run_executable_step", {INT}, STRING},
    {"string_to_instruction", {STRING, INT}, BOOL},
}};

constexpr std::size_t SET_REGISTERS = 1;
constexpr std::size_t RUN_STEP = 5;
constexpr std::size_t RUN_ALL = 6;
constexpr std::size_t BOUND_METHODS = 7;

const std::array<int64_t, 16> EXTREME_INTEGERS = {
    0,
    1,
    -1,
    5,
    2147483647,
    -2147483647 - 1,
    2147483648,
    4294967296,
    4294967297,
    -2147483649,
    std::numeric_limits<int64_t>::max(),
    std::numeric_limits<int64_t>::min(),
    int64_t{0x7FFFFFFF00000003},
    int64_t{-0x100000000} + 4,
    MAX_REGISTERS,
    16,
};

const std::array<double, 12> FLOATS = {0.0,
                                       -0.0,
                                       3.75,
                                       -2.5,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       1e300,
                                       -1e300,
                                       2147483647.0,
                                       4294967297.0,
                                       9.3e18};

const std::array<const char *, 28> TOKENS = {
    "SET",  "CLR",  "MOV",        "SWP",   "ADD", "SUB",  "MUL",
    "DIV",  "SKIP", "JMP",        "JMPTO", "EQL", "BIGR", "SMLR",
    "ZERO", "/0",   "/1",         "/2",    "/3",  "/-1",  "0",
    "1",    "-1",   "2147483647", "-2",    "\n",  "\n",   "9999999999999999999999"};

// UTF-8 bytes, valid or not.
std::string text_from(Input &input) {
    const uint8_t mode = input.next();
    const std::size_t length = input.next() % 64;
    std::string bytes;
    if (mode % 4 == 0) {
        for (std::size_t i = 0; i < length; ++i) {
            bytes += static_cast<char>(input.next());
        }
    } else {
        // Token soup: mnemonics, operands and line feeds, so that programs often assemble.
        for (std::size_t i = 0; i < length; ++i) {
            const uint8_t token = input.next();
            bytes += TOKENS[token % TOKENS.size()];
            bytes += token >= 0xF0 ? '\t' : ' ';
        }
    }
    return bytes;
}

// The engine objects an argument may refer to: the machine itself (or a null object).
struct Objects {
    GDExtensionObjectPtr machine = nullptr;
};

Value value_of_type(Type type, Input &input, const Objects &objects, int depth);

// Any kind of value the border may see.
Value any_value(Input &input, const Objects &objects, int depth) {
    static constexpr std::array<Type, 9> KINDS = {
        NIL, BOOL, INT, FLOAT, STRING, PACKED_INT32_ARRAY, PACKED_STRING_ARRAY, ARRAY, OBJECT};
    return value_of_type(KINDS[input.next() % KINDS.size()], input, objects, depth);
}

Value value_of_type(Type type, Input &input, const Objects &objects, int depth) {
    switch (type) {
        case BOOL:
            return Value(input.next() % 2 == 1);
        case INT: {
            const uint8_t choice = input.next();
            if (choice < 0xC0) {
                return Value(EXTREME_INTEGERS[choice % EXTREME_INTEGERS.size()]);
            }
            return Value(static_cast<int64_t>(input.next64()));
        }
        case FLOAT:
            return Value(FLOATS[input.next() % FLOATS.size()]);
        case STRING:
            return Value::string(text_from(input));
        case PACKED_INT32_ARRAY: {
            std::vector<int32_t> values;
            const uint8_t choice = input.next();
            if (choice >= 0xF0) {
                // Large: up to a million entries.
                const std::size_t size = std::size_t{1} << (choice % 21);
                values.resize(size);
                for (std::size_t i = 0; i < size; ++i) {
                    values[i] = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
                }
                return Value::int32_array(values);
            }
            for (int i = 0; i < choice % 12; ++i) {
                const uint8_t value = input.next();
                values.push_back(static_cast<int32_t>(
                    value >= 0xF0 ? EXTREME_INTEGERS[value % EXTREME_INTEGERS.size()]
                                  : int64_t{value % 8}));
            }
            return Value::int32_array(values);
        }
        case PACKED_STRING_ARRAY: {
            const uint8_t choice = input.next();
            // Large: a few thousand entries. godot-cpp's builds turn such a list into one text when
            // it stands where a text is expected, and every build and its shadow parse that text,
            // so a hundred thousand entries would spend the fuzzer's time limit on one input.
            const std::size_t count = choice >= 0xF0 ? 3000 : choice % 4;
            return Value::string_array(std::vector<std::string>(count, text_from(input)));
        }
        case ARRAY: {
            const uint8_t choice = input.next();
            if (choice >= 0xF0) {
                return Value::array(std::vector<Value>(3000));
            }
            std::vector<Value> items;
            for (int i = 0; i < choice % 6 && depth < 2; ++i) {
                items.push_back(any_value(input, objects, depth + 1));
            }
            return Value::array(items);
        }
        case OBJECT:
            return Value::object(input.next() % 2 == 0 ? objects.machine : nullptr);
        default:
            return Value();
    }
}

// The register count a size argument asks for: its low 32 bits, as the plug-in narrows it.
int32_t narrowed_size(const Value &size) {
    switch (size.type()) {
        case INT:
            return static_cast<int32_t>(static_cast<uint32_t>(size.as_int()));
        case BOOL:
            return size.as_bool() ? 1 : 0;
        default:
            return 0;
    }
}

// Keeps the bits above the low 32 and maps the low 32 bits onto at most MAX_REGISTERS registers. A
// float becomes a small one (how the engine narrows a float outside the 64-bit range is its own
// affair, and any size the fuzzer cannot serve is beside the point).
Value bounded_size(const Value &size) {
    if (size.type() == FLOAT) {
        const double value = size.as_float();
        return Value(std::isfinite(value) ? std::fmod(std::trunc(value), MAX_REGISTERS + 1.0)
                                          : 0.0);
    }
    if (size.type() == STRING) {
        // godot-cpp's builds run set_registers with the number a text converts to; two characters
        // keep that number small.
        const std::u32string text = size.as_string32();
        return text.size() <= 2 ? size : Value::string32(text.substr(0, 2));
    }
    if (size.type() != INT) {
        return size;
    }
    const int32_t narrowed = narrowed_size(size);
    if (narrowed <= MAX_REGISTERS) {
        return size;
    }
    const uint64_t high = static_cast<uint64_t>(size.as_int()) & 0xFFFFFFFF00000000u;
    const uint64_t low = static_cast<uint64_t>(narrowed % (MAX_REGISTERS + 1));
    return Value(static_cast<int64_t>(high | low));
}

// What can be seen of a machine from outside.
struct State {
    std::vector<int32_t> registers;
    int64_t counter = 0;
    int64_t program_size = 0;

    friend bool operator==(const State &a, const State &b) {
        return a.registers == b.registers && a.counter == b.counter &&
               a.program_size == b.program_size;
    }
};

class Border {
public:
    Border(Engine &engine, const Instance &machine) : engine_(engine), machine_(machine) {}

    State state() {
        State seen;
        seen.registers = engine_.ptrcall_as<std::vector<int32_t>>(machine_, "get_registers").value;
        seen.counter = engine_.ptrcall_as<int64_t>(machine_, "get_program_counter").value;
        seen.program_size = engine_.ptrcall_as<int64_t>(machine_, "get_program_size").value;
        return seen;
    }

    CallResult call(std::size_t method, bool pointer_call, const std::vector<Value> &args) {
        return pointer_call ? engine_.ptrcall(machine_, METHODS[method].name, args)
                            : engine_.call(machine_, METHODS[method].name, args);
    }

private:
    Engine &engine_;
    const Instance &machine_;
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_machine_text(const std::string &text) {
    static constexpr std::array<std::string_view, 6> TEXTS = {
        "No program is compiled to run.",
        "Registers are not set.",
        "Program counter pointing outside program scope: ",
        "Execution failed at line: ",
        "Size must be one or higher",
        "Not enough memory for ",
    };
    if (text.empty()) {
        return true;
    }
    for (const std::string_view known : TEXTS) {
        if (starts_with(text, known)) {
            return true;
        }
    }
    return false;
}

// Checks one accepted call of a bound method, with arguments of exactly its types, against what it
// promises.
void check_accepted(std::size_t method, const std::vector<Value> &args, const CallResult &result,
                    const State &before, const State &after) {
    switch (method) {
        case 0: {  // parse_source_code
            int64_t lines = 1;
            for (const char32_t character : args[0].as_string32()) {
                lines += character == U'\n' ? 1 : 0;
            }
            const int64_t errors = static_cast<int64_t>(result.value.as_string_array().size());
            require(errors + after.program_size == lines,
                    "parse_source_code: error lines + steps != lines");
            require(before.registers == after.registers && before.counter == after.counter,
                    "parse_source_code changed the registers");
            break;
        }
        case SET_REGISTERS: {
            const std::string text = result.value.as_string();
            const int32_t size = narrowed_size(args[0]);
            require(after.program_size == before.program_size, "set_registers changed the program");
            if (size <= 0) {
                require(text == "Size must be one or higher" && before == after,
                        "set_registers with a size below one", text);
                break;
            }
            require(text.empty(), "set_registers refused a size it can serve", text);
            require(after.registers.size() == static_cast<std::size_t>(size),
                    "set_registers: wrong register count");
            const std::vector<int32_t> preloaded = args[1].as_int32_array();
            for (std::size_t i = 0; i < after.registers.size(); ++i) {
                const int32_t wanted = i < preloaded.size() ? preloaded[i] : 0;
                require(after.registers[i] == wanted, "set_registers: wrong register value");
            }
            break;
        }
        case 2:  // get_registers
            require(result.value.as_int32_array() == before.registers && before == after,
                    "get_registers");
            break;
        case 3:  // get_program_counter
            require(result.value.as_int() == before.counter && before == after,
                    "get_program_counter");
            break;
        case 4:  // get_program_size
            require(result.value.as_int() == before.program_size && before == after,
                    "get_program_size");
            break;
        case RUN_STEP:
        case RUN_ALL: {
            const std::string text = result.value.as_string();
            require(is_machine_text(text), "run_step or run_all returned an unknown text", text);
            require(after.registers.size() == before.registers.size() &&
                        after.program_size == before.program_size,
                    "running changed the register count or the program", text);
            if (method == RUN_STEP && !text.empty()) {
                require(before == after, "a run_step that failed changed the registers", text);
            }
            break;
        }
        default:
            fail("a member that is not bound was called");
    }
}

// The right count of arguments, each of exactly the registered type.
bool exact(std::size_t method, const std::vector<Value> &args) {
    const std::vector<Type> &types = METHODS[method].arguments;
    if (method >= BOUND_METHODS || args.size() != types.size()) {
        return false;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].type() != types[i]) {
            return false;
        }
    }
    return true;
}

// One call as the input asks for it.
struct Call {
    std::size_t method = 0;
    bool pointer_call = false;
    std::vector<Value> args;

    // Every build answers it alike: the engine itself checks pointer calls and refuses members
    // that are not bound; a dynamic call of a bound method must fit it exactly.
    bool uniform() const { return pointer_call || method >= BOUND_METHODS || exact(method, args); }
};

// The calls an input asks for, with `objects` for the objects among the arguments.
std::vector<Call> read_calls(const uint8_t *data, std::size_t size, const Objects &objects) {
    Input input(data, size);
    std::vector<Call> calls;
    for (int index = 0; index < MAX_CALLS && !input.empty(); ++index) {
        Call call;
        call.method = input.next() % METHODS.size();
        const uint8_t shape = input.next();
        call.pointer_call = (shape & 1) != 0;

        // The argument list: the right count, one short, one over, or anything up to three.
        const std::vector<Type> &types = METHODS[call.method].arguments;
        std::size_t count = types.size();
        switch ((shape >> 1) % 4) {
            case 1:
                count = count == 0 ? 0 : count - 1;
                break;
            case 2:
                count = count + 1;
                break;
            case 3:
                count = input.next() % 4;
                break;
            default:
                break;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const bool right_type = i < types.size() && input.next() < 0xB0;
            call.args.push_back(right_type ? value_of_type(types[i], input, objects, 0)
                                           : any_value(input, objects, 0));
        }
        if (call.method == SET_REGISTERS && !call.args.empty()) {
            call.args[0] = bounded_size(call.args[0]);
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

// What a call did, to compare builds.
struct Outcome {
    bool ok = false;
    std::string value;
    State after;

    friend bool operator==(const Outcome &a, const Outcome &b) {
        return a.ok == b.ok && a.value == b.value && a.after == b.after;
    }
};

// One build's plug-in, loaded once, in an engine of its own.
struct LoadedBuild {
    const orvane_test::PluginBuild *build = nullptr;
    std::unique_ptr<Engine> engine;
};

std::vector<LoadedBuild> *builds = nullptr;

// What one build did with an input.
struct Run {
    std::vector<Call> calls;
    std::vector<Outcome> outcomes;
};

// Runs the calls of an input on a new machine (and its shadow) of one build.
Run run_calls(LoadedBuild &loaded, const uint8_t *data, std::size_t size) {
    Engine &engine = *loaded.engine;
    const Binding binding = loaded.build->binding;
    engine.clear_captured();
    const Instance machine = engine.create("OrvaneVirtualMachine");
    const Instance shadow_machine = engine.create("OrvaneVirtualMachine");
    require(machine.is_alive() && shadow_machine.is_alive(), "could not create a machine");
    Border border(engine, machine);
    Border shadow(engine, shadow_machine);
    Run run;
    run.calls = read_calls(data, size, Objects{machine.object_ptr()});
    std::vector<Outcome> &outcomes = run.outcomes;

    for (const Call &call : run.calls) {
        const std::size_t method = call.method;
        const std::vector<Value> &args = call.args;

        const State before = border.state();
        require(before == shadow.state(), "the machine and its shadow went apart");

        if (method == RUN_ALL && args.empty()) {
            // Try the run on the shadow first.
            std::string ended;
            int steps = 0;
            for (; steps < STEP_BUDGET && ended.empty(); ++steps) {
                ended = shadow.call(RUN_STEP, false, {}).value.as_string();
            }
            if (ended.empty()) {
                for (int i = 0; i < steps; ++i) {
                    border.call(RUN_STEP, call.pointer_call, {});
                }
                require(border.state() == shadow.state(),
                        "the same steps left the machine and its shadow apart");
                outcomes.push_back({true, "", border.state()});
                continue;
            }
            const CallResult result = border.call(RUN_ALL, call.pointer_call, {});
            require(result.ok(), "run_all without arguments was refused");
            const std::string text = result.value.as_string();
            // run_all ends quietly where run_step reports the counter or the empty program, but
            // says so when there are no registers.
            std::string expected;
            if (starts_with(ended, "Execution failed at line: ")) {
                expected = ended;
            } else if (before.registers.empty()) {
                expected = "Registers are not set.";
            }
            require(text == expected, "run_all ended unlike run_step", text);
            const State after = border.state();
            require(after == shadow.state(), "run_all left other registers than run_step");
            check_accepted(method, args, result, before, after);
            outcomes.push_back({true, result.value.stringify(), after});
            continue;
        }

        const CallResult result = border.call(method, call.pointer_call, args);
        const CallResult shadow_result = shadow.call(method, call.pointer_call, args);
        const State after = border.state();
        outcomes.push_back({result.ok(), result.value.stringify(), after});
        require(result.ok() == shadow_result.ok() && result.value == shadow_result.value,
                "the same call gave the machine and its shadow different results");
        require(after == shadow.state(), "the same call left the machine and its shadow apart");
        const std::size_t wanted = METHODS[method].arguments.size();
        // What godot-cpp runs although the bundled layer refuses it: a dynamic call of a bound
        // method with an argument of the wrong type (debug and release), or with surplus
        // arguments (release).
        const bool bound = method < BOUND_METHODS && !call.pointer_call;
        const bool runs_anyway =
            bound && ((binding == Binding::GodotCppDebug && args.size() == wanted &&
                       result.error.error == GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT) ||
                      (binding == Binding::GodotCppRelease && args.size() >= wanted));
        if (!result.ok()) {
            require(!result.message.empty(), "a refused call without a message");
            if (!runs_anyway) {
                require(result.value.is_nil(), "a refused call returned a value");
                require(before == after, "a refused call changed the machine", result.message);
            }
            continue;
        }
        require(method < BOUND_METHODS, "a member that is not bound was called");
        require(result.value.type() == METHODS[method].result, METHODS[method].name);
        require(args.size() == wanted || runs_anyway,
                "a call with the wrong number of arguments ran");
        const std::vector<Value> used(args.begin(),
                                      args.begin() + static_cast<std::ptrdiff_t>(wanted));
        if (exact(method, used)) {
            check_accepted(method, used, result, before, after);
        }
    }

    if (!engine.printed_lines().empty()) {
        fail("the machine printed", engine.printed_lines().front());
    }
    if (!engine.error_lines().empty()) {
        fail("the plug-in reported an error", engine.error_lines().front());
    }
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    builds = new std::vector<LoadedBuild>();
    for (const orvane_test::PluginBuild &build : orvane_test::plugin_builds()) {
        LoadedBuild loaded{&build, std::make_unique<Engine>()};
        const orvane::engine::LoadResult result = loaded.engine->load(build.vm);
        require(static_cast<bool>(result), "an orvane_vm plug-in did not load", result.error);
        builds->push_back(std::move(loaded));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const Run own = run_calls(builds->front(), data, size);
    // Every other build answers as this build's plug-in does, up to the first call that not every
    // build answers alike (from there on the builds may hold different machines).
    std::size_t comparable = 0;
    while (comparable < own.calls.size() && own.calls[comparable].uniform()) {
        ++comparable;
    }
    for (std::size_t b = 1; b < builds->size(); ++b) {
        const Run theirs = run_calls((*builds)[b], data, size);
        for (std::size_t i = 0; i < comparable && i < theirs.outcomes.size(); ++i) {
            require(own.outcomes[i] == theirs.outcomes[i],
                    "a godot-cpp build answered a call unlike this build",
                    (*builds)[b].build->name + ": " + METHODS[own.calls[i].method].name);
        }
    }
    return 0;
}
