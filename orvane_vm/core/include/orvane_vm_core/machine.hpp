// The machine without an engine: a program and a register file with the seven operations that the
// engine class offers to scripts, on plain types.
#pragma once

#include "orvane_vm_core/executor.hpp"
#include "orvane_vm_core/message_text.hpp"
#include "orvane_vm_core/parser.hpp"
#include "orvane_vm_core/program.hpp"
#include "orvane_vm_core/register_file.hpp"
#include "orvane_vm_core/text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace OrvaneVM::core {

class Machine {
public:
    // Replaces the program; the error lines go to `errors` (see core::parse_source_code).
    bool parse_source_code(std::u32string_view source, ErrorLineSink &errors,
                           const CaseMapping &case_mapping) {
        return core::parse_source_code(source, program_, errors, case_mapping);
    }
    MessageText set_registers(int32_t size, const int32_t *values, std::size_t count) {
        return registers_.set(size, values, count);
    }
    // The register file itself; copy it to keep its values.
    const RegisterFile &get_registers() const { return registers_; }
    int32_t get_program_counter() const { return registers_.program_counter(); }
    int32_t get_program_size() const { return static_cast<int32_t>(program_.size()); }
    MessageText run_step() { return core::run_step(program_, registers_); }
    MessageText run_all() { return core::run_all(program_, registers_); }

    MessageText run_executable_step(const ExecutableStep &step) {
        return core::run_executable_step(step, registers_);
    }
    MessageText run_all_limited(uint64_t step_limit, uint64_t &steps_started) {
        return core::run_all_limited(program_, registers_, step_limit, steps_started);
    }
    MessageText run_all_within(uint64_t step_limit) {
        return core::run_all_within(program_, registers_, step_limit);
    }

    const Program &program() const { return program_; }

private:
    Program program_;
    RegisterFile registers_;
};

}  // namespace OrvaneVM::core
