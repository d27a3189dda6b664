#include "orvane_virtual_machine.hpp"

#include "orvane_vm_core/executor.hpp"
#include "orvane_vm_core/flat_array.hpp"
#include "orvane_vm_core/message_text.hpp"
#include "orvane_vm_core/parser.hpp"
#include "orvane_vm_core/text.hpp"
#include "orvane_vm_core/utf8.hpp"
#include "step_limit_setting.hpp"

#include <godot_cpp/classes/project_settings.hpp>
#include <orvane_plugin/method_binding.hpp>
#include <orvane_plugin/object_text.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;

namespace OrvaneVM {

namespace {

// ---- Texts across the border

// The texts of the engine class itself (the core's own are in the core).
constexpr std::string_view MESSAGE_MEMORY_NOTE = "Not enough memory for the message of this call";
constexpr std::string_view STEP_LIMIT_MEMORY = "Not enough memory to read the step limit";

// Makes `text` the engine text of UTF-8 `bytes` that hold at least one character; false, with
// `text` untouched, when the engine could not make it (it reports that itself).
bool make_engine_text(const char *bytes, std::size_t size, String &text) {
    String made;
    if (made.parse_utf8(bytes, static_cast<int64_t>(size)) != godot::OK || made.is_empty()) {
        return false;
    }
    text = made;
    return true;
}

// The engine text of a UTF-32 text, by way of its UTF-8 bytes; false when the memory for either
// cannot be had.
bool make_engine_text(std::u32string_view characters, String &text) {
    if (characters.empty()) {
        text = String();
        return true;
    }
    FlatArray<char> bytes;
    return core::encode_utf8(characters, bytes) &&
           make_engine_text(bytes.data(), bytes.size(), text);
}

// An engine text's characters where the engine keeps them: a String's code points lie in one
// block, which ptr() shows. Reading them in place needs no copy, so nothing can be refused (the
// engine's copy into a buffer of ours reports no failure at all). The view lasts as long as the
// text does, unchanged.
class Characters {
public:
    Characters() = default;
    explicit Characters(const String &text) {
        const int64_t length = text.length();
        if (length > 0) {
            const char32_t *data = text.ptr();
            if (data != nullptr) {
                characters = std::u32string_view(data, static_cast<std::size_t>(length));
            }
        }
    }
    std::u32string_view view() const { return characters; }
    // False when the characters of `text` (the one read) could not be had.
    bool complete(const String &text) const {
        return static_cast<int64_t>(characters.size()) == text.length();
    }

private:
    std::u32string_view characters;
};

// The engine's own upper case decides for characters beyond ASCII. Upper case never empties a
// text, so an empty result for a non-empty one is a refusal of memory too.
class EngineCaseMapping final : public core::CaseMapping {
public:
    bool to_upper(std::u32string_view text, core::TextBuffer &upper) const override {
        upper.clear();
        String engine;
        if (!make_engine_text(text, engine)) {
            return false;
        }
        const String mapped = engine.to_upper();
        const Characters characters(mapped);
        if (!characters.complete(mapped) || (mapped.is_empty() && !text.empty())) {
            return false;
        }
        return core::append_text(upper, characters.view());
    }
};

// The parser's error lines, straight into the engine list that parse_source_code returns. A line
// the engine cannot make or keep is lost, and the parser hears of it.
class EngineErrorLines final : public core::ErrorLineSink {
public:
    void append(std::u32string_view line) override {
        String engine_line;
        // push_back returns true when the engine could not append.
        if (lost || !make_engine_text(line, engine_line) || lines.push_back(engine_line)) {
            lost = true;
        }
    }
    void clear() override {
        lines = PackedStringArray();
        lost = false;
    }
    bool lost_line() const override { return lost; }

    PackedStringArray lines;

private:
    bool lost = false;
};

}  // namespace

OrvaneVirtualMachine::OrvaneVirtualMachine() {
    // Whatever cannot be had now is tried again when it is needed.
    (void)memory_note_lines();
    (void)have_step_limit_setting_name(step_limit_setting);
}

String OrvaneVirtualMachine::memory_note() {
    if (out_of_memory_note.is_empty()) {
        make_engine_text(MESSAGE_MEMORY_NOTE.data(), MESSAGE_MEMORY_NOTE.size(),
                         out_of_memory_note);
    }
    return out_of_memory_note;
}

PackedStringArray OrvaneVirtualMachine::memory_note_lines() {
    if (out_of_memory_lines.is_empty()) {
        const String note = memory_note();
        PackedStringArray lines;
        if (!note.is_empty() && !lines.push_back(note)) {
            out_of_memory_lines = lines;
        }
    }
    return out_of_memory_lines;
}

String OrvaneVirtualMachine::message(const core::MessageText &text) {
    String engine;
    if (text.empty() || make_engine_text(text.data(), text.size(), engine)) {
        return engine;
    }
    return memory_note();
}

// ---- Parser

PackedStringArray OrvaneVirtualMachine::parse_source_code(String source_code) {
    EngineErrorLines errors;
    const Characters source(source_code);
    if (!source.complete(source_code)) {
        core::refuse_parse(program, errors,
                           core::source_memory_message(static_cast<std::size_t>(
                               source_code.length() < 0 ? 0 : source_code.length())));
    } else {
        const EngineCaseMapping case_mapping;
        core::parse_source_code(source.view(), program, errors, case_mapping);
    }
    // Not even the one line saying so could be kept: the note made with the machine says it.
    return errors.lost_line() ? memory_note_lines() : errors.lines;
}

bool OrvaneVirtualMachine::string_to_instruction(String token, Instruction &instruction) {
    return core::string_to_instruction(Characters(token).view(), instruction);
}

bool OrvaneVirtualMachine::instruction_to_executable_step(Instruction instruction,
                                                          PackedStringArray tokens,
                                                          ExecutableStep &step) {
    // No instruction takes more than three operands, so a fitting list has at most four tokens;
    // the core reads none of a list of any other length.
    constexpr std::size_t most = 4;
    const std::size_t count = static_cast<std::size_t>(tokens.size() < 0 ? 0 : tokens.size());
    std::array<String, most> texts{};
    std::array<std::u32string_view, most> views{};
    if (count <= most) {
        for (std::size_t i = 0; i < count; ++i) {
            texts[i] = std::as_const(tokens)[static_cast<int64_t>(i)];
            views[i] = Characters(texts[i]).view();
        }
    }
    return core::instruction_to_executable_step(instruction, views.data(), count, step);
}

bool OrvaneVirtualMachine::validate_and_parse_pointer(const String &token, int32_t &value) {
    return core::validate_and_parse_pointer(Characters(token).view(), value);
}

bool OrvaneVirtualMachine::validate_and_parse_literal(const String &token, int32_t &value) {
    return core::validate_and_parse_literal(Characters(token).view(), value);
}

// ---- Register file

String OrvaneVirtualMachine::set_registers(int32_t size, PackedInt32Array preloaded_values) {
    const int64_t count = preloaded_values.size();
    return message(registers.set(size, count > 0 ? preloaded_values.ptr() : nullptr,
                                 count > 0 ? static_cast<std::size_t>(count) : 0));
}

PackedInt32Array OrvaneVirtualMachine::get_registers() {
    PackedInt32Array copy;
    const int64_t count = static_cast<int64_t>(registers.size());
    // A copy that cannot be had comes back empty rather than short or written through a null
    // pointer; the engine reports the refused memory.
    if (count > 0 && copy.resize(count) == godot::OK && copy.size() == count) {
        std::memcpy(copy.ptrw(), registers.data(), registers.size() * sizeof(int32_t));
    }
    return copy;
}

int32_t OrvaneVirtualMachine::get_program_counter() {
    return registers.program_counter();
}

int32_t OrvaneVirtualMachine::get_program_size() {
    return static_cast<int32_t>(program.size());
}

// ---- Executor

String OrvaneVirtualMachine::run_executable_step(ExecutableStep step) {
    return message(core::run_executable_step(step, registers));
}

String OrvaneVirtualMachine::run_step() {
    return message(core::run_step(program, registers));
}

String OrvaneVirtualMachine::run_all() {
    uint64_t limit = 0;
    if (!read_step_limit(step_limit_setting, limit)) {
        return message(core::MessageText(STEP_LIMIT_MEMORY));
    }
    return message(core::run_all_within(program, registers, limit));
}

// ---- Script interface

void OrvaneVirtualMachine::_bind_methods() {
    // A dynamic call with a wrong argument count is refused before it reaches a method, with
    // either binding library (orvane_plugin/method_binding.hpp).
    using godot::D_METHOD;
    using orvane_plugin::bind_method;
    bind_method(D_METHOD("parse_source_code", "source_code"),
                &OrvaneVirtualMachine::parse_source_code);
    bind_method(D_METHOD("set_registers", "size", "preloaded_values"),
                &OrvaneVirtualMachine::set_registers);
    bind_method(D_METHOD("get_registers"), &OrvaneVirtualMachine::get_registers);
    bind_method(D_METHOD("get_program_counter"), &OrvaneVirtualMachine::get_program_counter);
    bind_method(D_METHOD("get_program_size"), &OrvaneVirtualMachine::get_program_size);
    bind_method(D_METHOD("run_step"), &OrvaneVirtualMachine::run_step);
    bind_method(D_METHOD("run_all"), &OrvaneVirtualMachine::run_all);
    // godot-cpp fills its ProjectSettings pointer on first use, without a lock. Taking it once
    // here, while the class registers on the loading thread, leaves run_all calls on several
    // threads nothing but reads of it.
    (void)godot::ProjectSettings::get_singleton();
}

String OrvaneVirtualMachine::_to_string() const {
    return orvane_plugin::engine_object_text(*this);
}

}  // namespace OrvaneVM
