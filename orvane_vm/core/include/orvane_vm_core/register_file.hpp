// The register file: signed 32-bit registers, register 0 being the program counter.
#pragma once

#include "orvane_vm_core/flat_array.hpp"
#include "orvane_vm_core/message_text.hpp"

#include <cstddef>
#include <cstdint>

namespace OrvaneVM::core {

class RegisterFile {
public:
    // A new file of `size` registers, all 0, then `values[0]` to `values[count - 1]` copied in from
    // register 0 on (values beyond `size` are dropped). The empty text on success; "Size must be
    // one or higher" for a size of 0 or less and "Not enough memory for N registers" when the file
    // cannot be had, both leaving the old file as it was.
    MessageText set(int32_t size, const int32_t *values, std::size_t count);

    // Register 0, or 0 when there is no register file.
    int32_t program_counter() const { return registers.empty() ? 0 : registers[0]; }

    std::size_t size() const { return registers.size(); }
    bool empty() const { return registers.empty(); }
    int32_t *data() { return registers.data(); }
    const int32_t *data() const { return registers.data(); }
    int32_t &operator[](std::size_t index) { return registers[index]; }
    int32_t operator[](std::size_t index) const { return registers[index]; }

private:
    FlatArray<int32_t> registers;
};

}  // namespace OrvaneVM::core
