#include "orvane_virtual_machine.hpp"

#include "orvane_vm_core/executor.hpp"
#include "orvane_vm_core/flat_array.hpp"
#include "orvane_vm_core/message_text.hpp"
#include "orvane_vm_core/parser.hpp"
#include "orvane_vm_core/text.hpp"
#include "orvane_vm_core/utf8.hpp"

#include <godot_cpp/classes/project_settings.hpp>
#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/variant.hpp>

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

// The engine text of a machine message (ASCII).
String engine_text(const core::MessageText &message) {
    return message.empty() ? String()
                           : String::utf8(message.data(), static_cast<int64_t>(message.size()));
}

// The engine text of a UTF-32 text, by way of its UTF-8 bytes. Empty when the memory for the bytes
// cannot be had.
String engine_text(std::u32string_view text) {
    FlatArray<char> bytes;
    if (text.empty() || !core::encode_utf8(text, bytes)) {
        return String();
    }
    return String::utf8(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// An engine text's characters, as the engine hands them out.
class Characters {
public:
    Characters() = default;
    explicit Characters(const String &text) : characters(text.utf32()) {}
    std::u32string_view view() const {
        const char32_t *data = characters.get_data();
        const int64_t length = characters.length();
        return data == nullptr || length <= 0
                   ? std::u32string_view()
                   : std::u32string_view(data, static_cast<std::size_t>(length));
    }

private:
    godot::Char32String characters;
};

// The engine's own upper case decides for characters beyond ASCII.
class EngineCaseMapping final : public core::CaseMapping {
public:
    bool to_upper(std::u32string_view text, core::TextBuffer &upper) const override {
        const Characters mapped(engine_text(text).to_upper());
        upper.clear();
        return core::append_text(upper, mapped.view());
    }
};

// The parser's error lines, straight into the engine list that parse_source_code returns.
class EngineErrorLines final : public core::ErrorLineSink {
public:
    void append(std::u32string_view line) override { lines.push_back(engine_text(line)); }
    void clear() override { lines = PackedStringArray(); }

    PackedStringArray lines;
};

// The project setting that bounds run_all: at most this many steps per call.
constexpr const char *STEP_LIMIT_SETTING = "orvane_vm/run_all/step_limit";

// The step limit of one run_all call, read from the project settings every call so that a change
// is seen by the next one; 0 for no limit. Only an integer sets a limit, and only a positive one:
// 0 (the default) and negative values mean no limit, and so does a value of any other type (a
// float, a bool, a text) rather than a guess at what it was meant to say. Without the engine's
// settings there is no limit either.
uint64_t run_all_step_limit() {
    godot::ProjectSettings *settings = godot::ProjectSettings::get_singleton();
    if (settings == nullptr) {
        return 0;
    }
    const godot::Variant limit = settings->get_setting(STEP_LIMIT_SETTING, 0);
    if (limit.get_type() != godot::Variant::INT) {
        return 0;
    }
    const int64_t steps = limit;
    return steps > 0 ? static_cast<uint64_t>(steps) : 0;
}

}  // namespace

// ---- Parser

PackedStringArray OrvaneVirtualMachine::parse_source_code(String source_code) {
    const Characters source(source_code);
    EngineErrorLines errors;
    const EngineCaseMapping case_mapping;
    core::parse_source_code(source.view(), program, errors, case_mapping);
    return errors.lines;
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
    std::array<Characters, most> characters{};
    std::array<std::u32string_view, most> views{};
    if (count <= most) {
        for (std::size_t i = 0; i < count; ++i) {
            characters[i] = Characters(std::as_const(tokens)[static_cast<int64_t>(i)]);
            views[i] = characters[i].view();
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
    return engine_text(registers.set(size, count > 0 ? preloaded_values.ptr() : nullptr,
                                     count > 0 ? static_cast<std::size_t>(count) : 0));
}

PackedInt32Array OrvaneVirtualMachine::get_registers() {
    PackedInt32Array copy;
    const int64_t count = static_cast<int64_t>(registers.size());
    // A copy that cannot be had comes back empty rather than written through a null pointer.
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
    return engine_text(core::run_executable_step(step, registers));
}

String OrvaneVirtualMachine::run_step() {
    return engine_text(core::run_step(program, registers));
}

String OrvaneVirtualMachine::run_all() {
    return engine_text(core::run_all_within(program, registers, run_all_step_limit()));
}

// ---- Script interface

void OrvaneVirtualMachine::_bind_methods() {
    using godot::ClassDB;
    using godot::D_METHOD;
    ClassDB::bind_method(D_METHOD("parse_source_code", "source_code"),
                         &OrvaneVirtualMachine::parse_source_code);
    ClassDB::bind_method(D_METHOD("set_registers", "size", "preloaded_values"),
                         &OrvaneVirtualMachine::set_registers);
    ClassDB::bind_method(D_METHOD("get_registers"), &OrvaneVirtualMachine::get_registers);
    ClassDB::bind_method(D_METHOD("get_program_counter"),
                         &OrvaneVirtualMachine::get_program_counter);
    ClassDB::bind_method(D_METHOD("get_program_size"), &OrvaneVirtualMachine::get_program_size);
    ClassDB::bind_method(D_METHOD("run_step"), &OrvaneVirtualMachine::run_step);
    ClassDB::bind_method(D_METHOD("run_all"), &OrvaneVirtualMachine::run_all);
    // godot-cpp fills its ProjectSettings pointer on first use, without a lock. Taking it once
    // here, while the class registers on the loading thread, leaves run_all calls on several
    // threads nothing but reads of it.
    (void)godot::ProjectSettings::get_singleton();
}

}  // namespace OrvaneVM
