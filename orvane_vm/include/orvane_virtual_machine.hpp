// OrvaneVirtualMachine: a small register machine for game scripts.
//
// A script hands the machine a program in a line-oriented assembly text, sets up a register file of
// signed 32-bit integers whose register 0 is the program counter, then runs the program one step at
// a time or to its end. The machine never throws and never prints: every outcome is a returned text
// (empty for success) or, for the parser, a list of error lines.
#pragma once

#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>

namespace OrvaneVM {

// Instruction codes. BLANK is the do-nothing step of an empty source line; no mnemonic maps to it.
enum Instruction : int32_t {
    BLANK = 0,
    SET = 1,
    CLR = 2,
    MOV = 3,
    SWP = 4,
    ADD = 5,
    SUB = 6,
    MUL = 7,
    DIV = 8,
    SKIP = 9,
    JMP = 10,
    JMPTO = 11,
    EQL = 12,
    BIGR = 13,
    SMLR = 14,
    ZERO = 15,
};

inline constexpr int32_t INSTRUCTION_COUNT = 16;

// One decoded program step. Operands beyond the instruction's operand count hold 0.
struct ExecutableStep {
    Instruction instruction = BLANK;
    int32_t operand_a = 0;
    int32_t operand_b = 0;
    int32_t operand_c = 0;
    int32_t line_number = 0;
};

// Mnemonic text (bytes) to instruction code: the fifteen instructions, no entry for BLANK.
struct MnemonicEntry {
    std::string_view text;
    Instruction instruction;
};

inline constexpr std::array<MnemonicEntry, 15> stringToInstructionMap = {{
    {"SET", SET},
    {"CLR", CLR},
    {"MOV", MOV},
    {"SWP", SWP},
    {"ADD", ADD},
    {"SUB", SUB},
    {"MUL", MUL},
    {"DIV", DIV},
    {"SKIP", SKIP},
    {"JMP", JMP},
    {"JMPTO", JMPTO},
    {"EQL", EQL},
    {"BIGR", BIGR},
    {"SMLR", SMLR},
    {"ZERO", ZERO},
}};

// Operand pattern of an instruction: one flag per operand, in operand order
// (true = register reference, false = literal).
struct OperandPattern {
    std::size_t count = 0;
    std::array<bool, 3> is_register{};

    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr bool operator[](std::size_t index) const { return is_register[index]; }
};

inline constexpr std::array<OperandPattern, INSTRUCTION_COUNT> instructionPatterns = {{
    {0, {}},                  // BLANK
    {2, {false, true}},       // SET n /r
    {1, {true}},              // CLR /r
    {2, {true, true}},        // MOV /r /s
    {2, {true, true}},        // SWP /r /s
    {3, {true, true, true}},  // ADD /r /s /t
    {3, {true, true, true}},  // SUB /r /s /t
    {3, {true, true, true}},  // MUL /r /s /t
    {3, {true, true, true}},  // DIV /r /s /t
    {0, {}},                  // SKIP
    {1, {false}},             // JMP n
    {1, {false}},             // JMPTO n
    {2, {true, true}},        // EQL /r /s
    {2, {true, true}},        // BIGR /r /s
    {2, {true, true}},        // SMLR /r /s
    {1, {true}},              // ZERO /r
}};

// A contiguous array of plain values in memory from std::calloc. Obtaining memory either succeeds
// or reports false, leaving the array as it was: it never throws (plug-ins are often built without
// exceptions) and never aborts the host. Zeroed memory from calloc is committed only when written.
template <typename T>
class FlatArray {
    static_assert(std::is_trivially_copyable_v<T>, "FlatArray holds plain values only");

public:
    FlatArray() = default;
    FlatArray(const FlatArray &) = delete;
    FlatArray &operator=(const FlatArray &) = delete;
    ~FlatArray() { std::free(elements); }

    // Replaces the contents by `count` zeroed elements with room for exactly that many.
    bool assign_zeroed(std::size_t count) {
        void *memory = count == 0 ? nullptr : std::calloc(count, sizeof(T));
        if (count != 0 && memory == nullptr) {
            return false;
        }
        std::free(elements);
        elements = static_cast<T *>(memory);
        element_count = count;
        room = count;
        return true;
    }

    // Empties the array with room for `capacity` elements (storage far larger than asked for is
    // given back). False when the room cannot be had: the array is then empty, with no room.
    bool clear_with_room(std::size_t capacity) {
        element_count = 0;
        if (capacity <= room && capacity >= room / 2) {
            return true;
        }
        std::free(elements);
        elements = nullptr;
        room = 0;
        if (capacity == 0) {
            return true;
        }
        elements = static_cast<T *>(std::calloc(capacity, sizeof(T)));
        if (elements == nullptr) {
            return false;
        }
        room = capacity;
        return true;
    }

    // Appends within the room made by clear_with_room.
    void push_back(const T &value) { elements[element_count++] = value; }

    std::size_t size() const { return element_count; }
    std::size_t capacity() const { return room; }
    bool empty() const { return element_count == 0; }
    T *data() { return elements; }
    const T *data() const { return elements; }
    T &operator[](std::size_t index) { return elements[index]; }
    const T &operator[](std::size_t index) const { return elements[index]; }
    const T &back() const { return elements[element_count - 1]; }
    T *begin() { return elements; }
    T *end() { return elements + element_count; }
    const T *begin() const { return elements; }
    const T *end() const { return elements + element_count; }

private:
    T *elements = nullptr;
    std::size_t element_count = 0;
    std::size_t room = 0;
};

class OrvaneVirtualMachine : public godot::RefCounted {
    GDCLASS(OrvaneVirtualMachine, godot::RefCounted)

public:
    using Program = FlatArray<ExecutableStep>;
    using RegisterFile = FlatArray<int32_t>;

    // Script-visible operations.
    godot::PackedStringArray parse_source_code(godot::String source_code);
    godot::String set_registers(int32_t size, godot::PackedInt32Array preloaded_values);
    godot::PackedInt32Array get_registers();
    int32_t get_program_counter();
    int32_t get_program_size();
    godot::String run_step();
    godot::String run_all();

    // Line and token helpers of the parser. Out-parameters are written only on success, except that
    // instruction_to_executable_step stores the instruction code first, whatever the outcome.
    bool string_to_instruction(godot::String token, Instruction &instruction);
    bool instruction_to_executable_step(Instruction instruction, godot::PackedStringArray tokens,
                                        ExecutableStep &step);
    bool validate_and_parse_pointer(const godot::String &token, int32_t &value);
    bool validate_and_parse_literal(const godot::String &token, int32_t &value);

    // Runs one step against the registers; the empty text on success, else the step's message.
    // Called by run_step only once the register file holds at least one register.
    godot::String run_executable_step(ExecutableStep step);

    // Read-only views for tools and tests.
    const Program &get_program() const { return program; }

    // Test hook: run_all with a limit on the number of steps started. A run that ends within the
    // limit returns what run_all returns; one cut off returns the empty text with the counter on
    // the next step. `steps_started` receives the number of steps started, a failing one included.
    godot::String run_all_limited(uint64_t step_limit, uint64_t &steps_started);

protected:
    static void _bind_methods();

private:
    // The loop behind run_all and run_all_limited; `budget` is used only when Limited.
    template <bool Limited>
    godot::String run_fast_loop(uint64_t &budget);

    Program program;
    RegisterFile registers;
};

}  // namespace OrvaneVM
