// The machine's program: its steps in one contiguous array, position 0 first.
#pragma once

#include "orvane_vm_core/flat_array.hpp"
#include "orvane_vm_core/instruction_set.hpp"

namespace OrvaneVM::core {

using Program = FlatArray<ExecutableStep>;

}  // namespace OrvaneVM::core
