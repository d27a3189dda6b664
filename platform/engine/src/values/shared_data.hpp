// The reference counting and change checks of a value whose Data block is shared between copies
// (Array, Dictionary): Data has an atomic `refs` starting at 1 and a `read_only` flag.
#pragma once

#include "host.hpp"
#include "values/unaligned.hpp"

#include <atomic>
#include <new>
#include <string>

namespace orvane {
namespace engine {
namespace values {

template <typename Data>
void add_ref(const Unaligned<Data *> &p_slot) noexcept {
    Data *data = p_slot;
    if (data != nullptr) {
        data->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

template <typename Data>
void release(const Unaligned<Data *> &p_slot) noexcept {
    Data *data = p_slot;
    if (data != nullptr && data->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete data;
    }
}

// The check every change makes: the block exists (an empty one is made for a moved-from value)
// and is writable; p_what names the value in the error a read-only one reports.
template <typename Data>
bool writable(Unaligned<Data *> &r_data, const char *p_what) {
    if (r_data == nullptr) {
        r_data = new (std::nothrow) Data();
        if (r_data == nullptr) {
            note_out_of_memory();
            return false;
        }
    }
    if (r_data->read_only) {
        report_error(std::string(p_what) + " is in read-only state.");
        return false;
    }
    return true;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
