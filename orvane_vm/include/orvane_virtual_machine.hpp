// OrvaneVirtualMachine: a small register machine for game scripts.
//
// A script hands the machine a program in a line-oriented assembly text, sets up a register file of
// signed 32-bit integers whose register 0 is the program counter, then runs the program one step at
// a time or to its end. The machine never throws and never prints: every outcome is a returned text
// (empty for success) or, for the parser, a list of error lines. The one exception is a project
// misconfigured as below: a step limit that is not an integer is warned about.
//
// Memory: a call whose outcome cannot be had in full never looks like a success. A parse that runs
// out of memory leaves the program empty and returns one line starting "Error: Not enough memory";
// a call whose message text cannot be made returns "Not enough memory for the message of this call"
// instead (the state is what the call left, as with the message itself); run_all that cannot read
// its step limit runs nothing and says "Not enough memory to read the step limit". Only
// get_registers has no way to say it: without memory for the copy it returns an empty list, as for
// a machine with no registers (the engine reports the refused memory itself).
//
// So that a player's program cannot hold the game up, the project setting
// "orvane_vm/run_all/step_limit" (an integer, 0 by default, registered with the engine when the
// plug-in loads) bounds run_all: with N > 0 a call runs at most N steps and, when the program has
// not ended by then, returns "Step limit reached after N steps." with the counter on the next step,
// so the next call goes on from there. A value of another type is no limit, and the engine's
// warning output says so once (src/step_limit_setting.hpp).
//
// The class is the engine's face of the machine core (orvane_vm_core): it converts the engine's
// values at the border and keeps the core's program and register file.
#pragma once

#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/string.hpp>

#include "orvane_vm_core/instruction_set.hpp"
#include "orvane_vm_core/program.hpp"
#include "orvane_vm_core/register_file.hpp"

#include <cstdint>

namespace OrvaneVM {

class OrvaneVirtualMachine : public godot::RefCounted {
    GDCLASS(OrvaneVirtualMachine, godot::RefCounted)

public:
    using Program = core::Program;
    using RegisterFile = core::RegisterFile;

    OrvaneVirtualMachine();

    // Script-visible operations.
    godot::PackedStringArray parse_source_code(godot::String source_code);
    godot::String set_registers(int32_t size, godot::PackedInt32Array preloaded_values);
    godot::PackedInt32Array get_registers();
    int32_t get_program_counter();
    int32_t get_program_size();
    godot::String run_step();
    godot::String run_all();

    // Line and token helpers of the parser. Out-parameters are written only on success, except that
    // instruction_to_executable_step stores the instruction code first, whatever the outcome. A
    // token whose characters cannot be had for want of memory is not accepted.
    bool string_to_instruction(godot::String token, Instruction &instruction);
    bool instruction_to_executable_step(Instruction instruction, godot::PackedStringArray tokens,
                                        ExecutableStep &step);
    bool validate_and_parse_pointer(const godot::String &token, int32_t &value);
    bool validate_and_parse_literal(const godot::String &token, int32_t &value);

    // Runs one step against the registers; the empty text on success, else the step's message.
    // Called by run_step only once the register file holds at least one register.
    godot::String run_executable_step(ExecutableStep step);

    // Read-only view for tools.
    const Program &get_program() const { return program; }

protected:
    static void _bind_methods();
    // The engine's usual text for the object, "<OrvaneVirtualMachine#ID>" (str() of a machine),
    // whichever binding library the plug-in is built on.
    godot::String _to_string() const;

private:
    // The engine text of a machine message; the note below when the text cannot be made.
    godot::String message(const core::MessageText &text);
    // The note, and the note as the one line of a parse's list: made with the machine, since there
    // may be no memory for a new text when they are needed (a copy of an engine text needs none).
    godot::String memory_note();
    godot::PackedStringArray memory_note_lines();

    Program program;
    RegisterFile registers;
    godot::String out_of_memory_note;
    godot::PackedStringArray out_of_memory_lines;
    godot::String step_limit_setting;  // the setting's name, made once
};

}  // namespace OrvaneVM
