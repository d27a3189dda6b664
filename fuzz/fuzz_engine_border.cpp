// Fuzz target: the engine border. The engine stand-in loads the orvane_vm plug-in once; every input
// is a series of calls of the seven methods (and of members that are not bound) on a new machine,
// dynamic or pointer calls, with argument lists built from the input: right and wrong counts, every
// kind of value, integers at the ends of 64 and 32 bits, large arrays.
//
// After each call: a refused call returned nothing and changed nothing; an accepted call returned a
// value of the method's type, and what it did to the machine is what the method promises. The
// machine never prints and the plug-in reports no error to the engine.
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

#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_engine/engine.hpp>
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
using godot::Array;
using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::Variant;
using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::Instance;

namespace {

constexpr int MAX_CALLS = 48;
constexpr int32_t MAX_REGISTERS = 4096;
constexpr int STEP_BUDGET = 2000;

struct Method {
    const char *name;
    std::vector<Variant::Type> arguments;
    Variant::Type result;
};

// The seven bound methods, then members that exist in C++ but must not be callable from a script.
const std::array<Method, 9> METHODS = {{
    {"parse_source_code", {Variant::STRING}, Variant::PACKED_STRING_ARRAY},
    {"set_registers", {Variant::INT, Variant::PACKED_INT32_ARRAY}, Variant::STRING},
    {"get_registers", {}, Variant::PACKED_INT32_ARRAY},
    {"get_program_counter", {}, Variant::INT},
    {"get_program_size", {}, Variant::INT},
    {"run_step", {}, Variant::STRING},
    {"run_all", {}, Variant::STRING},
    {"run_executable_step", {Variant::INT}, Variant::STRING},
    {"string_to_instruction", {Variant::STRING, Variant::INT}, Variant::BOOL},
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

String text_from(Input &input) {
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
    return String::utf8(bytes.data(), static_cast<int64_t>(bytes.size()));
}

Variant value_of_type(Variant::Type type, Input &input, const Instance &machine, int depth);

// Any kind of value the border may see.
Variant any_value(Input &input, const Instance &machine, int depth) {
    static constexpr std::array<Variant::Type, 9> KINDS = {Variant::NIL,
                                                           Variant::BOOL,
                                                           Variant::INT,
                                                           Variant::FLOAT,
                                                           Variant::STRING,
                                                           Variant::PACKED_INT32_ARRAY,
                                                           Variant::PACKED_STRING_ARRAY,
                                                           Variant::ARRAY,
                                                           Variant::OBJECT};
    return value_of_type(KINDS[input.next() % KINDS.size()], input, machine, depth);
}

Variant value_of_type(Variant::Type type, Input &input, const Instance &machine, int depth) {
    switch (type) {
        case Variant::BOOL:
            return Variant(input.next() % 2 == 1);
        case Variant::INT: {
            const uint8_t choice = input.next();
            if (choice < 0xC0) {
                return Variant(EXTREME_INTEGERS[choice % EXTREME_INTEGERS.size()]);
            }
            return Variant(static_cast<int64_t>(input.next64()));
        }
        case Variant::FLOAT:
            return Variant(FLOATS[input.next() % FLOATS.size()]);
        case Variant::STRING:
            return Variant(text_from(input));
        case Variant::PACKED_INT32_ARRAY: {
            PackedInt32Array values;
            const uint8_t choice = input.next();
            if (choice >= 0xF0) {
                // Large: up to a million entries.
                const int64_t size = int64_t{1} << (choice % 21);
                values.resize(size);
                int32_t *entries = values.ptrw();
                for (int64_t i = 0; i < size; ++i) {
                    entries[i] = static_cast<int32_t>(static_cast<uint32_t>(i) * 2654435761u);
                }
                return Variant(values);
            }
            for (int i = 0; i < choice % 12; ++i) {
                const uint8_t value = input.next();
                values.append(value >= 0xF0 ? EXTREME_INTEGERS[value % EXTREME_INTEGERS.size()]
                                            : int64_t{value % 8});
            }
            return Variant(values);
        }
        case Variant::PACKED_STRING_ARRAY: {
            PackedStringArray texts;
            const uint8_t choice = input.next();
            const int count = choice >= 0xF0 ? 100000 : choice % 4;
            const String text = text_from(input);
            for (int i = 0; i < count; ++i) {
                texts.append(text);
            }
            return Variant(texts);
        }
        case Variant::ARRAY: {
            Array items;
            const uint8_t choice = input.next();
            if (choice >= 0xF0) {
                items.resize(100000);
                return Variant(items);
            }
            for (int i = 0; i < choice % 6 && depth < 2; ++i) {
                items.append(any_value(input, machine, depth + 1));
            }
            return Variant(items);
        }
        case Variant::OBJECT:
            return input.next() % 2 == 0 ? machine.to_variant() : Instance().to_variant();
        default:
            return Variant();
    }
}

// Keeps the bits above the low 32 and maps the low 32 bits onto at most MAX_REGISTERS registers.
Variant bounded_size(const Variant &size) {
    const Variant::Type type = size.get_type();
    if (type != Variant::INT && type != Variant::FLOAT && type != Variant::BOOL) {
        return size;
    }
    const int32_t narrowed = static_cast<int32_t>(size);
    if (narrowed <= MAX_REGISTERS) {
        return size;
    }
    const uint64_t high = type == Variant::INT ? static_cast<uint64_t>(static_cast<int64_t>(size)) &
                                                     0xFFFFFFFF00000000u
                                               : 0;
    const uint64_t low = static_cast<uint64_t>(narrowed % (MAX_REGISTERS + 1));
    return Variant(static_cast<int64_t>(high | low));
}

// What can be seen of a machine from outside.
struct State {
    PackedInt32Array registers;
    int64_t counter = 0;
    int64_t program_size = 0;
};

class Border {
public:
    Border(Engine &engine, const Instance &machine) : engine_(engine), machine_(machine) {}

    State state() {
        State seen;
        seen.registers = engine_.ptrcall_as<PackedInt32Array>(machine_, "get_registers").value;
        seen.counter = engine_.ptrcall_as<int64_t>(machine_, "get_program_counter").value;
        seen.program_size = engine_.ptrcall_as<int64_t>(machine_, "get_program_size").value;
        return seen;
    }

    CallResult call(std::size_t method, bool pointer_call, const std::vector<Variant> &args) {
        return pointer_call ? engine_.ptrcall(machine_, METHODS[method].name, args)
                            : engine_.call(machine_, METHODS[method].name, args);
    }

private:
    Engine &engine_;
    const Instance &machine_;
};

bool same(const State &a, const State &b) {
    return same_values(a.registers, b.registers) && a.counter == b.counter &&
           a.program_size == b.program_size;
}

bool is_machine_text(const String &text) {
    static constexpr std::array<std::u32string_view, 6> TEXTS = {
        U"No program is compiled to run.",
        U"Registers are not set.",
        U"Program counter pointing outside program scope: ",
        U"Execution failed at line: ",
        U"Size must be one or higher",
        U"Not enough memory for ",
    };
    if (text.is_empty()) {
        return true;
    }
    for (const std::u32string_view known : TEXTS) {
        if (starts_with(view(text), known)) {
            return true;
        }
    }
    return false;
}

// Checks one accepted call of a bound method against what it promises.
void check_accepted(std::size_t method, const std::vector<Variant> &args, const CallResult &result,
                    const State &before, const State &after) {
    const Variant::Type returned = result.value.get_type();
    require(returned == METHODS[method].result, METHODS[method].name);
    switch (method) {
        case 0: {  // parse_source_code
            const String source = args[0];
            int64_t lines = 1;
            for (const char32_t character : view(source)) {
                lines += character == U'\n' ? 1 : 0;
            }
            const PackedStringArray errors = result.value;
            require(errors.size() + after.program_size == lines,
                    "parse_source_code: error lines + steps != lines");
            require(
                same_values(before.registers, after.registers) && before.counter == after.counter,
                "parse_source_code changed the registers");
            break;
        }
        case SET_REGISTERS: {
            const String text = result.value;
            const int32_t size = static_cast<int32_t>(args[0]);
            require(after.program_size == before.program_size, "set_registers changed the program");
            if (size <= 0) {
                require(text == String("Size must be one or higher") && same(before, after),
                        "set_registers with a size below one", text);
                break;
            }
            require(text.is_empty(), "set_registers refused a size it can serve", text);
            require(after.registers.size() == size, "set_registers: wrong register count");
            const PackedInt32Array preloaded = args[1];
            for (int64_t i = 0; i < size; ++i) {
                const int32_t wanted = i < preloaded.size() ? preloaded[i] : 0;
                require(after.registers[i] == wanted, "set_registers: wrong register value");
            }
            break;
        }
        case 2: {  // get_registers
            const PackedInt32Array registers = result.value;
            require(same_values(registers, before.registers) && same(before, after),
                    "get_registers");
            break;
        }
        case 3:  // get_program_counter
            require(static_cast<int64_t>(result.value) == before.counter && same(before, after),
                    "get_program_counter");
            break;
        case 4:  // get_program_size
            require(
                static_cast<int64_t>(result.value) == before.program_size && same(before, after),
                "get_program_size");
            break;
        case RUN_STEP:
        case RUN_ALL: {
            const String text = result.value;
            require(is_machine_text(text), "run_step or run_all returned an unknown text", text);
            require(after.registers.size() == before.registers.size() &&
                        after.program_size == before.program_size,
                    "running changed the register count or the program", text);
            if (method == RUN_STEP && !text.is_empty()) {
                require(same(before, after), "a run_step that failed changed the registers", text);
            }
            break;
        }
        default:
            fail("a member that is not bound was called");
    }
}

Engine *engine = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    engine = new Engine();
    const orvane::engine::LoadResult loaded = engine->load(orvane_test::VM_GDEXTENSION);
    require(static_cast<bool>(loaded), "the orvane_vm plug-in did not load",
            String::utf8(loaded.error.c_str()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input input(data, size);
    engine->clear_captured();
    const Instance machine = engine->create("OrvaneVirtualMachine");
    const Instance shadow_machine = engine->create("OrvaneVirtualMachine");
    require(machine.is_alive() && shadow_machine.is_alive(), "could not create a machine");
    Border border(*engine, machine);
    Border shadow(*engine, shadow_machine);

    for (int call = 0; call < MAX_CALLS && !input.empty(); ++call) {
        const std::size_t method = input.next() % METHODS.size();
        const uint8_t shape = input.next();
        const bool pointer_call = (shape & 1) != 0;

        // The argument list: the right count, one short, one over, or anything up to three.
        const std::vector<Variant::Type> &types = METHODS[method].arguments;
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
        std::vector<Variant> args;
        for (std::size_t i = 0; i < count; ++i) {
            const bool right_type = i < types.size() && input.next() < 0xB0;
            args.push_back(right_type ? value_of_type(types[i], input, machine, 0)
                                      : any_value(input, machine, 0));
        }
        if (method == SET_REGISTERS && !args.empty()) {
            args[0] = bounded_size(args[0]);
        }

        const State before = border.state();
        require(same(before, shadow.state()), "the machine and its shadow went apart");

        if (method == RUN_ALL && args.empty()) {
            // Try the run on the shadow first.
            String ended;
            int steps = 0;
            for (; steps < STEP_BUDGET && ended.is_empty(); ++steps) {
                const String text = shadow.call(RUN_STEP, false, {}).value;
                ended = text;
            }
            if (ended.is_empty()) {
                for (int i = 0; i < steps; ++i) {
                    border.call(RUN_STEP, pointer_call, {});
                }
                require(same(border.state(), shadow.state()),
                        "the same steps left the machine and its shadow apart");
                continue;
            }
            const CallResult result = border.call(RUN_ALL, pointer_call, {});
            require(result.ok(), "run_all without arguments was refused");
            const String text = result.value;
            // run_all ends quietly where run_step reports the counter or the empty program, but
            // says so when there are no registers.
            String expected;
            if (starts_with(view(ended), U"Execution failed at line: ")) {
                expected = ended;
            } else if (before.registers.is_empty()) {
                expected = String("Registers are not set.");
            }
            require(text == expected, "run_all ended unlike run_step", text);
            const State after = border.state();
            require(same(after, shadow.state()), "run_all left other registers than run_step");
            check_accepted(method, args, result, before, after);
            continue;
        }

        const CallResult result = border.call(method, pointer_call, args);
        const CallResult shadow_result = shadow.call(method, pointer_call, args);
        const State after = border.state();
        require(result.ok() == shadow_result.ok() && result.value == shadow_result.value,
                "the same call gave the machine and its shadow different results");
        if (!result.ok()) {
            require(result.value.get_type() == Variant::NIL, "a refused call returned a value");
            require(!result.message.empty(), "a refused call without a message");
            require(same(before, after), "a refused call changed the machine",
                    String::utf8(result.message.c_str()));
            continue;
        }
        require(method < BOUND_METHODS, "a member that is not bound was called");
        require(args.size() == types.size(), "a call with the wrong number of arguments ran");
        check_accepted(method, args, result, before, after);
    }

    if (!engine->printed_lines().empty()) {
        fail("the machine printed", String::utf8(engine->printed_lines().front().c_str()));
    }
    if (!engine->error_lines().empty()) {
        fail("the plug-in reported an error", String::utf8(engine->error_lines().front().c_str()));
    }
    return 0;
}
