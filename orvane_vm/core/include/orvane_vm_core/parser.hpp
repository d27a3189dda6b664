// The source parser: turns a program text into the steps of a Program and one error line per
// rejected source line, and the line and token helpers that state its rules one at a time.
#pragma once

#include "orvane_vm_core/instruction_set.hpp"
#include "orvane_vm_core/message_text.hpp"
#include "orvane_vm_core/program.hpp"
#include "orvane_vm_core/text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace OrvaneVM::core {

// Assembles `source` into `program`, which it replaces: one step per empty or accepted line, in
// line order, and one error line per rejected line, appended to `errors`. Lines end at line feeds;
// the source is read as upper-cased, ASCII letters by the parser, lines holding characters beyond
// ASCII by `case_mapping`. When the memory for the program (or for upper-casing or quoting a line,
// or for keeping an error line in `errors`) cannot be had, the program is left empty, `errors`
// holds the one line of program_memory_message (or nothing, with lost_line() true, when it could
// not keep even that) and false is returned. The registers are no business of the parser.
bool parse_source_code(std::u32string_view source, Program &program, ErrorLineSink &errors,
                       const CaseMapping &case_mapping);

// "Error: Not enough memory for a program of N lines".
MessageText program_memory_message(std::size_t line_count);

// "Error: Not enough memory to read a source code of N characters": for a caller that could not
// get the characters of the text to parse at all.
MessageText source_memory_message(std::size_t character_count);

// What a parse that ran out of memory leaves: an empty `program` and, in `errors`, only `message`.
// False when `errors` could not keep that line either (it is then empty, with lost_line() true).
bool refuse_parse(Program &program, ErrorLineSink &errors, const MessageText &message);

// The line and token helpers. Out-parameters are written only on success, except that
// instruction_to_executable_step stores the instruction code first, whatever the outcome; it never
// writes line_number.

// True when `token` equals a mnemonic text exactly (case-sensitive).
bool string_to_instruction(std::u32string_view token, Instruction &instruction);

// True when the operand tokens, tokens[1] to tokens[count - 1], fit the instruction's pattern;
// tokens[0] is the mnemonic. Reads no token when the count does not fit.
bool instruction_to_executable_step(Instruction instruction, const std::u32string_view *tokens,
                                    std::size_t count, ExecutableStep &step);

// "/" followed by a valid integer: the register number's low 32 bits.
bool validate_and_parse_pointer(std::u32string_view token, int32_t &value);

// A valid integer (optional sign, one or more ASCII digits): the low 32 bits of its value.
bool validate_and_parse_literal(std::u32string_view token, int32_t &value);

}  // namespace OrvaneVM::core
