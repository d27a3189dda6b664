#include "orvane_vm_core/register_file.hpp"

#include <algorithm>
#include <cstring>

namespace OrvaneVM::core {

MessageText RegisterFile::set(int32_t size, const int32_t *values, std::size_t count) {
    if (size <= 0) {
        return MessageText("Size must be one or higher");
    }
    const std::size_t wanted = static_cast<std::size_t>(size);
    // Entries beyond `size` are dropped; registers the list does not reach stay 0.
    const std::size_t preloaded = std::min(wanted, values == nullptr ? 0 : count);
    if (registers.size() == wanted) {
        // A file of the same size is refilled where it is: nothing to obtain, nothing can fail.
        std::fill(registers.begin() + preloaded, registers.end(), 0);
    } else if (!registers.assign_zeroed(wanted)) {
        MessageText message("Not enough memory for ");
        message.append_number(size).append(" registers");
        return message;
    }
    if (preloaded > 0) {
        std::memcpy(registers.data(), values, preloaded * sizeof(int32_t));
    }
    return MessageText();
}

}  // namespace OrvaneVM::core
